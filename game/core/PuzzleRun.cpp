/*
 * Plays one crossword puzzle on plain data. The constructor expands the placements into slots and
 * a cell list, which stay fixed afterwards; play only grows the sets of found words, bonus words
 * and shown cells, and reorders the wheel letters. Submitted words, hints and a restored snapshot
 * all end in complete(), which turns a slot filled by its crossings into a found word. The run is
 * won once the found set covers the slots.
 */
#include "game/core/PuzzleRun.h"

#include "game/core/TextCase.h"

#include <algorithm>

namespace lexorb {

namespace {

constexpr std::size_t minimumWordLength = 3;
constexpr int shuffleAttempts = 20;

// Length as the player typed it, in UTF-16 units the way the page counts text, not in bytes, so
// "é" is one character and not two.
std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (unsigned char byte : utf8) {
        if ((byte & 0xC0) == 0x80)
            continue;   // a continuation byte
        // A lead byte of 0xF0 or more starts a four-byte sequence, which UTF-16 stores as a
        // surrogate pair, hence 2; shorter sequences take one unit.
        count += byte >= 0xF0 ? 2 : 1;
    }
    return count;
}

// Cells is deduced, so a const list yields a const iterator and the constructor still gets one it
// can write through.
template<typename Cells>
auto findCell(Cells& cells, Cell key)
{
    return std::find_if(cells.begin(), cells.end(), [&](auto const& cell) { return cell.first == key; });
}

}

PuzzleRun::PuzzleRun(PuzzleDef def, Dictionary const& dictionary)
    : m_puzzle(def)
    , m_dictionary(dictionary)
    , m_letters(def.l)
{
    for (Placement const& placement : def.w) {
        Slot slot { std::string(placement.word), placement.x, placement.y, placement.dir, {} };
        for (std::size_t a = 0; a < placement.word.size(); ++a) {
            int step = static_cast<int>(a);
            bool across = placement.dir == Direction::Across;
            // A three-letter word at x 2, y 1 running down covers (2,1), (2,2) and (2,3); running
            // across it covers (2,1), (3,1) and (4,1).
            int column = across ? placement.x + step : placement.x;
            int row = across ? placement.y : placement.y + step;
            Cell key { column, row };
            slot.cells.push_back(key);
            // A crossing keeps the cell's first place in the order; the tables guarantee equal letters.
            auto existing = findCell(m_cells, key);
            if (existing == m_cells.end())
                m_cells.emplace_back(key, placement.word[a]);
            else
                existing->second = placement.word[a];
            m_width = std::max(m_width, column + 1);
            m_height = std::max(m_height, row + 1);
        }
        m_slots.push_back(std::move(slot));
    }
}

int PuzzleRun::left() const
{
    return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [&](Slot const& slot) { return !m_found.contains(slot.word); }));
}

std::optional<char> PuzzleRun::letterAt(Cell key) const
{
    auto cell = findCell(m_cells, key);
    if (cell == m_cells.end())
        return std::nullopt;
    return cell->second;
}

bool PuzzleRun::canMake(std::string_view word) const
{
    std::string available = m_letters;
    for (char c : word) {
        // Each match is used up, so a wheel of n, o, n cannot make "noon": the second o finds
        // nothing left.
        auto at = available.find(c);
        if (at == std::string::npos)
            return false;
        available.erase(at, 1);
    }
    return true;
}

Slot const* PuzzleRun::slotWithWord(std::string_view word) const
{
    auto slot = std::find_if(m_slots.begin(), m_slots.end(), [&](Slot const& s) { return s.word == word; });
    // The pointer stays valid for the life of the run, because m_slots is not changed after
    // construction.
    return slot == m_slots.end() ? nullptr : &*slot;
}

Verdict PuzzleRun::tryWord(std::string_view submitted)
{
    std::string word = lowerCased(submitted);
    if (characterCount(word) < minimumWordLength)
        return Verdict::Short;

    // Slots come before the dictionary, so a crossword word counts even when the dictionary does
    // not have it.
    if (Slot const* slot = slotWithWord(word)) {
        if (m_found.contains(word))
            return Verdict::Again;
        reveal(*slot);
        return Verdict::Word;
    }

    // The dictionary is asked last, and only about words the wheel can spell.
    if (canMake(word) && m_dictionary.isWord(word))
        return m_bonus.add(std::move(word)) ? Verdict::Bonus : Verdict::BonusAgain;

    return Verdict::Nope;
}

void PuzzleRun::reveal(Slot const& slot)
{
    // Both sets ignore members they already hold, so cells shown earlier by a crossing or a hint
    // do no harm here.
    m_found.add(slot.word);
    for (Cell key : slot.cells)
        m_shown.add(key);
    complete();
}

void PuzzleRun::complete()
{
    // One pass suffices: finding a word never shows a cell.
    for (Slot const& slot : m_slots) {
        if (m_found.contains(slot.word))
            continue;
        if (std::all_of(slot.cells.begin(), slot.cells.end(), [&](Cell key) { return m_shown.contains(key); }))
            m_found.add(slot.word);
    }
}

std::optional<Cell> PuzzleRun::hintLetter()
{
    std::vector<Slot const*> open;
    for (Slot const& slot : m_slots)
        if (!m_found.contains(slot.word))
            open.push_back(&slot);
    if (open.empty())
        return std::nullopt;

    auto hiddenCount = [&](Slot const* slot) {
        return std::count_if(slot->cells.begin(), slot->cells.end(), [&](Cell key) { return !m_shown.contains(key); });
    };
    // Closest to completion first, then the shortest; equals keep slot order.
    std::stable_sort(open.begin(), open.end(), [&](Slot const* a, Slot const* b) {
        // A six-letter word with one hidden cell goes before a three-letter word with two.
        auto hiddenA = hiddenCount(a);
        auto hiddenB = hiddenCount(b);
        if (hiddenA != hiddenB)
            return hiddenA < hiddenB;
        return a->word.size() < b->word.size();
    });

    // An open slot always has a hidden cell: complete() finds every slot whose cells are all shown.
    for (Cell key : open.front()->cells) {
        if (!m_shown.contains(key)) {
            m_shown.add(key);
            // The new cell may be the last hidden one of this slot, or of one crossing it.
            complete();
            return key;
        }
    }
    return std::nullopt;
}

std::optional<Slot> PuzzleRun::hintWord()
{
    std::vector<Slot const*> open;
    for (Slot const& slot : m_slots)
        if (!m_found.contains(slot.word))
            open.push_back(&slot);
    if (open.empty())
        return std::nullopt;
    std::stable_sort(open.begin(), open.end(), [](Slot const* a, Slot const* b) { return a->word.size() < b->word.size(); });
    reveal(*open.front());
    return *open.front();
}

void PuzzleRun::shuffle(RandomSource& random)
{
    for (int attempt = 0; attempt < shuffleAttempts; ++attempt) {
        // Walks i from the last index down to 1, swapping each place with one at or below it. An
        // empty or one-letter wheel skips the loop.
        for (std::size_t i = m_letters.size(); i-- > 1;) {
            double unit = random.nextUnit();
            // Written as a negation so that NaN, which fails every comparison, is caught along
            // with negative values.
            if (!(unit >= 0.0))
                unit = 0.0;   // a faulty source must not index outside the wheel
            // With i = 4, a unit of 0.5 gives 2.5 and so j = 2. A unit of exactly 1.0 gives 5,
            // which the min in the swap brings back to 4.
            auto j = static_cast<std::size_t>(std::min(unit, 1.0) * static_cast<double>(i + 1));
            std::swap(m_letters[i], m_letters[std::min(j, i)]);
        }
        // Compares with the puzzle's own order, not the order before this call. A wheel of equal
        // letters can never differ, so the attempt limit ends the loop.
        if (m_letters != m_puzzle.l || m_letters.size() < 3)
            return;
    }
}

RunSnapshot PuzzleRun::snapshot() const
{
    return { m_found.items(), m_bonus.items(), m_shown.items() };
}

void PuzzleRun::restore(RunSnapshot const& snapshot)
{
    for (std::string const& word : snapshot.found)
        if (Slot const* slot = slotWithWord(word))
            reveal(*slot);
    for (std::string const& word : snapshot.bonus)
        m_bonus.add(word);
    for (Cell key : snapshot.shown)
        if (letterAt(key))
            m_shown.add(key);
    // Cells shown by hints may fill a slot that the stored found list does not name.
    complete();
}

int botSolve(PuzzleRun& run)
{
    int count = 0;
    // A word already completed by its crossings answers Again and is not counted, so the result
    // can be lower than the number of slots.
    for (Slot const& slot : run.slots())
        if (run.tryWord(slot.word) == Verdict::Word)
            ++count;
    return count;
}

std::optional<std::string> PuzzleRun::foundWordThrough(Cell cell) const
{
    // Walks the found words from newest to oldest, so the first hit at a crossing is the later
    // find.
    for (auto word = m_found.items().rbegin(); word != m_found.items().rend(); ++word)
        if (Slot const* slot = slotWithWord(*word); slot && std::find(slot->cells.begin(), slot->cells.end(), cell) != slot->cells.end())
            return *word;
    return std::nullopt;
}

}
