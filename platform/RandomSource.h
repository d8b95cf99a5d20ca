// RandomSource: uniform numbers in [0, 1) for gameplay (the wheel shuffle). Not for secrets.
#pragma once

#include "base/SplitMix64.h"

#include <cstdint>

namespace lexorb {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in [0, 1). Callers still clamp: a faulty source must not index out of range.
    virtual double nextUnit() = 0;
};

// The seeded generator as a RandomSource, the same on every platform for a given seed.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed) : m_generator(seed) { }
    double nextUnit() override { return m_generator.unit(); }

private:
    SplitMix64 m_generator;
};

}
