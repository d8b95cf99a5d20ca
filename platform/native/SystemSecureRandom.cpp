#include "platform/native/SystemSecureRandom.h"

#include <cerrno>
#include <sys/random.h>

namespace lexorb {

Result<Ok> SystemSecureRandom::fill(std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Error { "the system's random source failed" };
        }
        done += static_cast<std::size_t>(got);
    }
    return Ok {};
}

}
