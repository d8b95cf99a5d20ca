// PuzzleRun: one puzzle while it is played, from the first word to the win. It judges words, fills
// cells for hints, shuffles the wheel and turns its progress into a snapshot and back. It knows
// nothing of coins, sound, drawing or storage: the game controller applies the consequences.
#pragma once

#include "game/core/Cell.h"
#include "game/core/Dictionary.h"
#include "game/core/PuzzleDef.h"
#include "game/core/Verdict.h"
#include "platform/RandomSource.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorb {

// One crossword word of the run.
struct Slot {
    std::string word;
    int x { 0 };
    int y { 0 };
    Direction d { Direction::Across };
    std::vector<Cell> cells;   // first letter first

    bool operator==(Slot const&) const = default;
};

// A run's progress, each list in the order its members were added.
struct RunSnapshot {
    std::vector<std::string> found;
    std::vector<std::string> bonus;
    std::vector<Cell> shown;

    bool operator==(RunSnapshot const&) const = default;
};

// A set that remembers insertion order. Runs hold a handful of members, so a scan beats hashing.
template<typename T>
class OrderedSet {
public:
    bool contains(T const& value) const { return std::find(m_items.begin(), m_items.end(), value) != m_items.end(); }
    // False when the value was already there.
    bool add(T value)
    {
        if (contains(value))
            return false;
        m_items.push_back(std::move(value));
        return true;
    }
    std::size_t size() const { return m_items.size(); }
    std::vector<T> const& items() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

class PuzzleRun {
public:
    // `dictionary` must outlive the run; it may still be absent (then only crossword words count).
    PuzzleRun(PuzzleDef, Dictionary const&);

    PuzzleDef const& puzzle() const { return m_puzzle; }
    std::string const& letters() const { return m_letters; }
    std::vector<Slot> const& slots() const { return m_slots; }
    std::vector<std::pair<Cell, char>> const& cells() const { return m_cells; }
    OrderedSet<std::string> const& found() const { return m_found; }
    OrderedSet<std::string> const& bonus() const { return m_bonus; }
    OrderedSet<Cell> const& shown() const { return m_shown; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    bool won() const { return left() == 0; }
    int left() const;
    bool isShown(Cell key) const { return m_shown.contains(key); }
    // The letter of a cell of the grid; none for a key outside it.
    std::optional<char> letterAt(Cell) const;

    // Whether the wheel's letters can spell the word, each used no more often than it appears.
    bool canMake(std::string_view word) const;
    // Judges a submitted word of any case. Named tryWord because `try` is reserved in C++.
    Verdict tryWord(std::string_view word);
    void reveal(Slot const&);
    void complete();
    // Shows one more letter of the unfinished word nearest completion; none when all are found.
    std::optional<Cell> hintLetter();
    // Reveals the shortest unfinished word; none when all are found.
    std::optional<Slot> hintWord();
    // Reorders the wheel until it differs from the starting order (at most 20 tries).
    void shuffle(RandomSource&);
    // Sets a stored wheel order. The caller checks that it fits the puzzle (see canMake).
    void setLetters(std::string letters) { m_letters = std::move(letters); }

    // The found crossword word whose tiles include `cell`: where two cross, the one found later. None
    // for a cell of no found word.
    std::optional<std::string> foundWordThrough(Cell) const;

    RunSnapshot snapshot() const;   // A copy: later moves do not change it.
    // Meant for a freshly built run; only adds. Words and cells of other puzzles are skipped, bonus
    // words are taken unchecked.
    void restore(RunSnapshot const&);

private:
    Slot const* slotWithWord(std::string_view word) const;

    PuzzleDef m_puzzle;
    Dictionary const& m_dictionary;
    std::string m_letters;
    std::vector<Slot> m_slots;
    std::vector<std::pair<Cell, char>> m_cells;
    OrderedSet<std::string> m_found;
    OrderedSet<std::string> m_bonus;
    OrderedSet<Cell> m_shown;
    int m_width { 0 };
    int m_height { 0 };
};

// Submits every crossword word in slot order; counts the submissions that found their word. Pays,
// stores and animates nothing: the caller runs the controller's step after it.
int botSolve(PuzzleRun&);

}
