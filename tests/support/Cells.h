// Cells written as their keys in tests ("2,0"), where a column of keys reads better than structs.
#pragma once

#include "game/core/Cell.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb::testing {

inline Cell cell(std::string_view key)
{
    auto parsed = parseCellKey(key);
    if (!parsed) {
        ADD_FAILURE() << "not a cell key in a test: " << std::string(key);
        return {};
    }
    return *parsed;
}

inline std::vector<Cell> cells(std::initializer_list<std::string_view> keys)
{
    std::vector<Cell> out;
    for (std::string_view key : keys)
        out.push_back(cell(key));
    return out;
}

}
