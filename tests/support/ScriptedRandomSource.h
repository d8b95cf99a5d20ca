// ScriptedRandomSource: returns the given numbers in turn, then repeats the last one.
#pragma once

#include "platform/RandomSource.h"

#include <vector>

namespace lexorb::testing {

class ScriptedRandomSource final : public RandomSource {
public:
    explicit ScriptedRandomSource(std::vector<double> values) : m_values(std::move(values)) { }

    double nextUnit() override
    {
        ++calls;
        if (m_values.empty())
            return 0.0;
        double value = m_values[std::min(m_next, m_values.size() - 1)];
        ++m_next;
        return value;
    }

    int calls { 0 };

private:
    std::vector<double> m_values;
    std::size_t m_next { 0 };
};

}
