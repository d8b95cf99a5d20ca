/*
 * Fills the caller's buffer from the operating system's random source in as many calls as it
 * takes; a failed call ends the fill with an Error.
 */
#include "platform/native/SystemSecureRandom.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#else
#include <sys/random.h>
#endif

namespace lexorb {

Result<Ok> SystemSecureRandom::fill(std::span<std::uint8_t> bytes)
{
#ifdef __EMSCRIPTEN__
    // The tests under node: getentropy draws from the runtime's crypto, at most 256 bytes a call.
    for (std::size_t done = 0; done < bytes.size(); done += 256) {
        // The last call asks only for what is left: 600 bytes go as 256, 256 and 88.
        if (getentropy(bytes.data() + done, std::min<std::size_t>(256, bytes.size() - done)) != 0)
            return Error { "the system's random source failed" };
    }
    return Ok {};
#else
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            // An interrupting signal is no failure: nothing was written, so the same request is
            // repeated.
            if (errno == EINTR)
                continue;
            return Error { std::string("the system's random source failed: ") + std::strerror(errno) };
        }
        done += static_cast<std::size_t>(got);
    }
    return Ok {};
#endif
}

}
