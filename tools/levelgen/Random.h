// SplitMix64: the generator's only source of chance. Its sequence is fixed by the seed on every
// compiler and library, which the standard distributions and std::shuffle do not promise.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed)
        : m_state(seed)
    {
    }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform enough in [0, bound): the modulo bias is far below anything a table of puzzles shows.
    std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }

    template <class T> void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[below(static_cast<std::uint32_t>(i))]);
    }

private:
    std::uint64_t m_state { 0 };
};

// Derives an independent stream for one part of the work (a row, an attempt) from the table seed.
inline std::uint64_t deriveSeed(std::uint64_t seed, std::uint64_t part)
{
    return SplitMix64(seed ^ (part * 0xd1b54a32d192ed03ULL)).next();
}
