// CountingSecureRandom: hands out the bytes 0, 1, 2, … (or fails when told to), so the ids made from
// it are known in advance and a test can say exactly which key or device id it expects.
#pragma once

#include "platform/SecureRandom.h"

#include <cstdint>
#include <span>

namespace lexorb::testing {

class CountingSecureRandom final : public SecureRandom {
public:
    bool broken { false };
    int calls { 0 };

    Result<Ok> fill(std::span<std::uint8_t> bytes) override
    {
        ++calls;
        if (broken)
            return Error { "no entropy" };
        for (auto& byte : bytes)
            byte = m_next++;
        return Ok {};
    }

private:
    std::uint8_t m_next { 0 };
};

}
