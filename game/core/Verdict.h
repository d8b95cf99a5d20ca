// Verdict: what judging one submitted word concluded.
#pragma once

#include <optional>
#include <string_view>

namespace lexorb {

enum class Verdict {
    Short,        // fewer than three letters
    Word,         // a crossword word, newly found
    Again,        // a crossword word already found
    Bonus,        // another dictionary word the wheel makes, newly collected
    BonusAgain,   // a bonus word already collected in this run
    Nope,         // none of the above
};

// The verdict's stored and published name: "short", "word", "again", "bonus", "bonus-again", "nope".
std::string_view verdictName(Verdict);
std::optional<Verdict> verdictFromName(std::string_view);

}
