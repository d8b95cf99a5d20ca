/*
 * Writes cells as text keys and reads them back, splitting at the first comma; in "2,0,1" the
 * second part "0,1" then fails on its leading zero.
 */
#include "game/core/Cell.h"

#include "base/WholeNumber.h"

namespace lexorb {

namespace {

std::optional<int> plainDecimal(std::string_view text)
{
    // A lone "0" passes, while "", "02" and "-2" stop here.
    if (text.empty() || (text.size() > 1 && text.front() == '0') || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    return wholeNumber(text);
}

}

std::string cellKey(Cell cell)
{
    return std::to_string(cell.column) + "," + std::to_string(cell.row);
}

std::optional<Cell> parseCellKey(std::string_view key)
{
    auto comma = key.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto column = plainDecimal(key.substr(0, comma));
    auto row = plainDecimal(key.substr(comma + 1));
    if (!column || !row)
        return std::nullopt;
    return Cell { *column, *row };
}

}
