// WordPool: the game's word list, each word marked with how common it is (from the scowl size
// lists) and whether it may appear as a crossword word. Answers the spelling questions of a wheel.
#pragma once

#include "LetterCounts.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PoolWord {
    std::string text;
    LetterCounts counts {};
    int scowlSize { 0 }; // smallest scowl size list holding the word; 0 when none we read does
    bool crosswordOk { false }; // common enough, and not a word we keep off the grid
};

class WordPool {
public:
    // Fails when the list is missing or not in the shipped shape (a-z, 3-7 letters, sorted, unique),
    // or when the scowl folder has none of the size lists.
    [[nodiscard]] static std::optional<WordPool> load(
        std::filesystem::path const& wordList, std::filesystem::path const& scowlDir, std::string& error);

    std::vector<PoolWord> const& words() const { return m_words; }
    PoolWord const* find(std::string_view word) const;
    bool contains(std::string_view word) const { return find(word) != nullptr; }

    // Crossword-worthy words no commoner than `maxScowl` that the wheel can spell, in list order.
    std::vector<PoolWord const*> crosswordWordsFrom(LetterCounts const& wheel, int maxScowl) const;

    // Every list word the wheel can spell (the list holds only words of 3 letters or more).
    int countSpellable(LetterCounts const& wheel) const;

private:
    std::vector<PoolWord> m_words;
    std::vector<std::size_t> m_crosswordIndex; // positions in m_words of crossword-worthy words
};

// Scowl sizes read, commonest first; a word's commonness is the first list holding it.
inline constexpr int kScowlSizes[] = { 10, 20, 35, 40 };
