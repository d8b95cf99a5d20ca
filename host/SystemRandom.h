// SystemRandom: bytes from the operating system's random source. One implementation per system
// (host/linux/, host/windows/), chosen by what the build links.
#pragma once

#include "base/Result.h"

#include <cstdint>
#include <span>

namespace lexorb {

class SystemRandom {
public:
    // Fills all of `bytes` or fails; never hands back predictable bytes.
    static Result<Ok> fill(std::span<std::uint8_t> bytes);
};

}
