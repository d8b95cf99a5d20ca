// The stop signals on Linux; see StopSignals.h.
#include "host/linux/StopSignals.h"

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace lexorb {

namespace {

// Builds one signal set for both blocking and the descriptor, because a signal that is not blocked
// takes its usual action instead of waiting to be read. Blocking therefore has to come before
// relying on the descriptor.
sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

}

void StopSignals::block()
{
    sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int StopSignals::openDescriptor()
{
    sigset_t set = stopSet();
    return signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

int StopSignals::take(int descriptor)
{
    signalfd_siginfo info {};
    // With nothing pending the non-blocking read fails and gives 0. Each call takes one signal, so
    // draining means calling until 0.
    if (read(descriptor, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
        return 0;
    return static_cast<int>(info.ssi_signo);
}

}
