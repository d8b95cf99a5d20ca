// The system random source on Windows: BCryptGenRandom with the system-preferred generator.
#include "host/SystemRandom.h"

#include <windows.h>
#include <bcrypt.h>

namespace lexorb {

Result<Ok> SystemRandom::fill(std::span<std::uint8_t> bytes)
{
    NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0)
        return Error { "the system random source failed" };
    return Ok {};
}

}
