// The system random source on Linux: getrandom(2), which blocks only until the pool is first seeded.
#include "host/SystemRandom.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/random.h>

namespace lexorb {

Result<Ok> SystemRandom::fill(std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Error { std::string("the system random source failed: ") + std::strerror(errno) };
        }
        done += static_cast<std::size_t>(got);
    }
    return Ok {};
}

}
