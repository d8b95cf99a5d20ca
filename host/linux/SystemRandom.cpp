// The system random source on Linux is the one the game's own code draws its ids from: getrandom(2),
// which blocks only until the pool is first seeded.
#include "host/SystemRandom.h"
#include "platform/native/SystemSecureRandom.h"

namespace lexorb {

Result<Ok> SystemRandom::fill(std::span<std::uint8_t> bytes)
{
    SystemSecureRandom source;
    return source.fill(bytes);
}

}
