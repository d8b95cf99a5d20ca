// RandomSource: uniform numbers in [0, 1) for gameplay (the wheel shuffle). Not for secrets.
#pragma once

#include <cstdint>

namespace lexorb {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in [0, 1). Callers still clamp: a faulty source must not index out of range.
    virtual double nextUnit() = 0;
};

// A small, fast general-purpose generator (splitmix64), the same on every platform for a given seed.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed) : m_state(seed) { }

    double nextUnit() override
    {
        m_state += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;   // 53 random bits: never reaches 1
    }

private:
    std::uint64_t m_state { 0 };
};

}
