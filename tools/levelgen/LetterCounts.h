// LetterCounts: a word or a wheel as a multiset of a..z, the form every "can it be spelled" question
// takes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using LetterCounts = std::array<std::uint8_t, 26>;

inline LetterCounts countLetters(std::string_view word)
{
    LetterCounts counts {};
    for (char c : word)
        ++counts[static_cast<std::size_t>(c - 'a')];
    return counts;
}

// True when the wheel holds every letter of the word at least as often as the word uses it.
inline bool canSpell(LetterCounts const& word, LetterCounts const& wheel)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] > wheel[i])
            return false;
    }
    return true;
}

inline bool hasRepeatedLetter(std::string_view word)
{
    LetterCounts const counts = countLetters(word);
    return std::any_of(counts.begin(), counts.end(), [](std::uint8_t n) { return n > 1; });
}

// Two wheels with the same key offer the same words, whatever order their letters start in.
inline std::string wheelKey(std::string_view letters)
{
    std::string key(letters);
    std::sort(key.begin(), key.end());
    return key;
}
