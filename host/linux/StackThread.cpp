// StackThread on POSIX threads.
#include "host/StackThread.h"

#include <pthread.h>

namespace lexorb {

namespace {

// Runs the given work on a new thread with a stack size of the caller's choosing and waits for it
// to end. Because of that wait the work is passed by address, without a copy.
void* runWork(void* work)
{
    (*static_cast<std::function<void()> const*>(work))();
    return nullptr;
}

}

Result<Ok> StackThread::runAndJoin(std::size_t stackBytes, std::function<void()> const& work)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return Error { "no thread attributes" };
    pthread_t thread;
    // A size the system refuses means no thread is started. The const_cast only satisfies the
    // void* parameter; runWork restores the const.
    bool created = pthread_attr_setstacksize(&attributes, stackBytes) == 0
        && pthread_create(&thread, &attributes, runWork, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (!created)
        return Error { "the thread could not be created" };
    pthread_join(thread, nullptr);
    return Ok {};
}

}
