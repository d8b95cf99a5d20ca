// SplitMix64: the one random generator of the game and its tools — small, fast, and the same sequence
// for a seed on every compiler, library and platform, which the standard engines' distributions and
// std::shuffle do not promise. The level generator's tables and the tests' scripted shuffles rely on
// that. Not for secrets.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace lexorb {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) { }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1) from the top 53 bits: never reaches 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // Uniform enough in [0, bound): the modulo bias is far below anything a table of puzzles shows.
    std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }

    template<class T>
    void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[below(static_cast<std::uint32_t>(i))]);
    }

private:
    std::uint64_t m_state { 0 };
};

// An independent stream for one part of a piece of work (a row, an attempt), derived from its seed.
inline std::uint64_t deriveSeed(std::uint64_t seed, std::uint64_t part)
{
    return SplitMix64(seed ^ (part * 0xd1b54a32d192ed03ull)).next();
}

}
