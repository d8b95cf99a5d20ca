// SecureRandom: bytes from the system's cryptographic source, for ids that must not be guessed (the
// player key). Never a seeded generator: whoever knows a seed knows every key made from it.
#pragma once

#include "base/Result.h"

#include <cstdint>
#include <span>

namespace lexorb {

class SecureRandom {
public:
    virtual ~SecureRandom() = default;
    // Fills every byte, or fails and leaves the caller nothing to use; never a partial or weak fill.
    [[nodiscard]] virtual Result<Ok> fill(std::span<std::uint8_t> bytes) = 0;
};

}
