// SystemSecureRandom: the SecureRandom of tests and benchmarks, over the kernel's getrandom natively
// and the runtime's crypto under node. The page has its own over the browser's crypto.getRandomValues.
#pragma once

#include "platform/SecureRandom.h"

namespace lexorb {

class SystemSecureRandom final : public SecureRandom {
public:
    Result<Ok> fill(std::span<std::uint8_t> bytes) override;
};

}
