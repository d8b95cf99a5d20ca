// The bridge key; see BridgeKey.h.
#include "host/BridgeKey.h"

#include "host/SystemRandom.h"

namespace lexorb {

Result<BridgeKey> BridgeKey::draw()
{
    std::array<std::uint8_t, size> bytes {};
    auto filled = SystemRandom::fill(bytes);
    // A failed draw hands its error on, so the zeroed bytes above are not used as a key.
    if (!filled)
        return filled.error();
    return BridgeKey(bytes);
}

std::string BridgeKey::text() const
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (auto byte : m_bytes) {
        // High half first: 167 is 10 * 16 + 7 and gives "a7".
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

bool BridgeKey::matches(std::string_view candidate) const
{
    std::string expected = text();
    if (candidate.size() != expected.size())
        return false;
    // Differences are gathered over the whole length without an early exit; one differing bit
    // anywhere leaves the result non-zero.
    unsigned difference = 0;
    for (std::size_t at = 0; at < expected.size(); ++at)
        difference |= static_cast<unsigned>(static_cast<unsigned char>(candidate[at]) ^ static_cast<unsigned char>(expected[at]));
    return difference == 0;
}

}
