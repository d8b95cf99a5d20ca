/*
 * Builds spoken sentences from the current state of a run, which it reads and never changes. Slot
 * names are the shared piece: the numbering is worked out afresh from the slots' starting cells,
 * then joined with the direction, and the slot readings and both hint announcements build on that
 * name. Announcements count the words left from the run as passed in, so a move has to be applied
 * to the run before it is announced. An index or cell that the run does not have gives an empty
 * string.
 */
#include "game/core/SpokenRun.h"

#include "game/core/Economy.h"
#include "game/core/TextCase.h"

#include <algorithm>
#include <utility>

namespace lexorb {

namespace {

// Returns the slot count when no slot has the word, an index for which slotName gives an empty
// string.
std::size_t slotIndexOf(PuzzleRun const& run, std::string_view word)
{
    auto const& slots = run.slots();
    for (std::size_t index = 0; index < slots.size(); ++index)
        if (slots[index].word == word)
            return index;
    return slots.size();
}

std::string countOf(int count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}

std::vector<int> slotNumbers(PuzzleRun const& run)
{
    std::vector<std::pair<int, int>> starts;   // (row, column), so that sorting reads row by row
    for (Slot const& slot : run.slots())
        starts.emplace_back(slot.y, slot.x);
    std::sort(starts.begin(), starts.end());
    // Sorting first puts equal starts side by side, which unique needs, and keeps the order
    // lower_bound relies on. Slots starting at (0,0), (0,0) and (2,1) leave two starts, so their
    // numbers are 1, 1 and 2.
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<int> numbers;
    for (Slot const& slot : run.slots()) {
        auto at = std::lower_bound(starts.begin(), starts.end(), std::pair { slot.y, slot.x });
        numbers.push_back(static_cast<int>(at - starts.begin()) + 1);
    }
    return numbers;
}

std::string slotName(PuzzleRun const& run, std::size_t slotIndex)
{
    auto numbers = slotNumbers(run);
    if (slotIndex >= numbers.size())
        return {};
    return std::to_string(numbers[slotIndex]) + (run.slots()[slotIndex].d == Direction::Down ? " down" : " across");
}

std::string spelledOut(std::string_view letters)
{
    std::string out;
    for (char letter : letters) {
        if (!out.empty())
            out += ", ";
        out += upperCased(std::string_view(&letter, 1));
    }
    return out;
}

std::string slotReading(PuzzleRun const& run, std::size_t slotIndex)
{
    if (slotIndex >= run.slots().size())
        return {};
    Slot const& slot = run.slots()[slotIndex];
    std::string out = slotName(run, slotIndex) + ", " + countOf(static_cast<int>(slot.cells.size()), "letter", "letters") + ": ";
    bool first = true;
    for (Cell cell : slot.cells) {
        out += first ? "" : ", ";
        first = false;
        auto letter = run.letterAt(cell);
        // A letter is spoken only once its cell is shown; a hidden one reads as "blank", so the
        // answer is not given away.
        out += run.isShown(cell) && letter ? upperCased(std::string_view(&*letter, 1)) : "blank";
    }
    if (run.found().contains(slot.word))
        out += ", found";
    return out;
}

std::string wordsLeftText(int left)
{
    // Zero has its own wording, and a negative count falls in with it.
    return left <= 0 ? "all words found" : countOf(left, "word left", "words left");
}

std::string verdictAnnouncement(Verdict verdict, std::string_view word, PuzzleRun const& run, int jarAfter)
{
    std::string const shown = upperCased(word);
    switch (verdict) {
    case Verdict::Word: return shown + ", " + wordsLeftText(run.left());
    case Verdict::Again: return shown + ", already found";
    case Verdict::Bonus: return shown + ", bonus word, jar " + std::to_string(jarAfter) + " of " + std::to_string(Economy::jarSize);
    case Verdict::BonusAgain: return {};
    case Verdict::Nope: return shown + ", not a word";
    case Verdict::Short: return shown + ", too short";
    }
    return {};
}

std::string letterHintAnnouncement(PuzzleRun const& run, Cell cell, std::vector<std::string> const& finished)
{
    auto letter = run.letterAt(cell);
    if (!letter)
        return {};
    // The cell's slot that is still open names it; one the letter just finished does when none is.
    std::size_t named = run.slots().size();
    for (std::size_t index = 0; index < run.slots().size(); ++index) {
        Slot const& slot = run.slots()[index];
        if (std::find(slot.cells.begin(), slot.cells.end(), cell) == slot.cells.end())
            continue;
        // The first slot holding the cell is taken whatever its state; a later one replaces it
        // only while still unfound. With a found slot 0 and an open slot 1 the result is 1; with
        // both found it stays 0; with both open the later one, 1, wins.
        if (named == run.slots().size() || !run.found().contains(slot.word))
            named = index;
    }
    std::string out = "letter " + upperCased(std::string_view(&*letter, 1));
    if (named < run.slots().size())
        out += " in " + slotName(run, named);
    for (std::string const& word : finished)
        out += ", " + upperCased(word) + " found";
    // The count is spoken only when the letter finished a word, since otherwise it has not
    // changed.
    if (!finished.empty())
        out += ", " + wordsLeftText(run.left());
    return out;
}

std::string wordHintAnnouncement(PuzzleRun const& run, Slot const& slot)
{
    return upperCased(slot.word) + " in " + slotName(run, slotIndexOf(run, slot.word)) + ", " + wordsLeftText(run.left());
}

std::string winAnnouncement(bool daily, int level, int coins)
{
    // Levels count from zero, so level 2 is announced as "Level 3 solved!"; a daily win ignores
    // the level.
    std::string out = daily ? "Daily puzzle solved!" : "Level " + std::to_string(level + 1) + " solved!";
    if (coins > 0)
        out += " +" + std::to_string(coins) + " coins";
    return out;
}

}
