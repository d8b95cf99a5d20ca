/*
 * Translates verdicts to names and back by searching one shared table, so both directions use the
 * same spelling.
 */
#include "game/core/Verdict.h"

#include <array>
#include <utility>

namespace lexorb {

namespace {

constexpr std::array<std::pair<Verdict, std::string_view>, 6> names { {
    { Verdict::Short, "short" },
    { Verdict::Word, "word" },
    { Verdict::Again, "again" },
    { Verdict::Bonus, "bonus" },
    { Verdict::BonusAgain, "bonus-again" },
    { Verdict::Nope, "nope" },
} };

}

std::string_view verdictName(Verdict verdict)
{
    for (auto const& [value, name] : names)
        if (value == verdict)
            return name;
    // Reached only by a value outside the table.
    return "nope";
}

std::optional<Verdict> verdictFromName(std::string_view name)
{
    for (auto const& [value, text] : names)
        if (text == name)
            return value;
    // Matching is exact, so "Word" finds nothing.
    return std::nullopt;
}

}
