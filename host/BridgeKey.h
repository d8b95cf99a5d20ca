// BridgeKey: the per-process secret that the page's bridge sends with every command. Drawn fresh at
// each start, so a page from elsewhere cannot have learnt it.
#pragma once

#include "base/Result.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexorb {

class BridgeKey {
public:
    static constexpr std::size_t size = 16;

    // Draws the key from the system's random source.
    static Result<BridgeKey> draw();
    explicit BridgeKey(std::array<std::uint8_t, size> bytes) : m_bytes(bytes) { }

    // 32 lower-case hexadecimal digits: what the page's bridge holds and sends.
    std::string text() const;

    // In constant time, so that the time of a refusal tells nothing about how much of a guess was right.
    bool matches(std::string_view candidate) const;

private:
    std::array<std::uint8_t, size> m_bytes {};
};

}
