// GridGeometry: grid facts over placements; see GridGeometry.h.
#include "GridGeometry.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using CellSet = std::set<Cell>;

CellSet cellSetOf(Placement const& p)
{
    auto const cells = p.cells();
    return CellSet(cells.begin(), cells.end());
}

// Only coordinates are compared, so two words with different letters in the same cell still count
// as sharing it, and words that merely touch side by side do not.
bool sharesCell(Placement const& a, Placement const& b)
{
    CellSet const cellsA = cellSetOf(a);
    for (Cell const& c : b.cells()) {
        if (cellsA.count(c))
            return true;
    }
    return false;
}

// Whether every cell of words[index] is a cell of some other word in `among`.
bool isCoveredBy(std::vector<Placement> const& words, std::size_t index, std::vector<std::size_t> const& among)
{
    CellSet others;
    for (std::size_t j : among) {
        // A word would always cover itself, so its own index is skipped even when the caller's
        // list includes it.
        if (j == index)
            continue;
        for (Cell const& c : words[j].cells())
            others.insert(c);
    }
    auto const cells = words[index].cells();
    return std::all_of(cells.begin(), cells.end(), [&](Cell const& c) { return others.count(c) > 0; });
}

} // namespace

Bounds boundsOf(std::vector<Placement> const& words)
{
    // With no cells the default maxima of -1 stay, which makes width and height 0.
    Bounds b;
    bool first = true;
    for (Placement const& p : words) {
        for (Cell const& c : p.cells()) {
            // The first cell replaces the defaults outright. Otherwise a row of cells at x 3 to 6
            // would keep minX at 0 and report a width of 7 instead of 4.
            if (first) {
                b = Bounds { c.x, c.y, c.x, c.y };
                first = false;
            }
            b.minX = std::min(b.minX, c.x);
            b.minY = std::min(b.minY, c.y);
            b.maxX = std::max(b.maxX, c.x);
            b.maxY = std::max(b.maxY, c.y);
        }
    }
    return b;
}

bool lettersAgree(std::vector<Placement> const& words)
{
    std::map<Cell, char> grid;
    for (Placement const& p : words) {
        for (std::size_t i = 0; i < p.word.size(); ++i) {
            // emplace leaves an occupied cell as it was, so each later word is compared with the
            // letter the first one put there.
            auto [it, inserted] = grid.emplace(p.cellAt(i), p.word[i]);
            if (!inserted && it->second != p.word[i])
                return false;
        }
    }
    return true;
}

bool isConnected(std::vector<Placement> const& words)
{
    if (words.empty())
        return true;
    std::vector<bool> reached(words.size(), false);
    std::vector<std::size_t> frontier { 0 };
    reached[0] = true;
    while (!frontier.empty()) {
        std::size_t const at = frontier.back();
        frontier.pop_back();
        for (std::size_t j = 0; j < words.size(); ++j) {
            if (!reached[j] && sharesCell(words[at], words[j])) {
                // Marked when queued, not when visited, so a word enters the frontier at most once
                // and the loop ends.
                reached[j] = true;
                frontier.push_back(j);
            }
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

bool liesInside(Placement const& inner, Placement const& outer)
{
    // The length test is strict, so two equally long words never nest and a pair can count in one
    // direction only.
    if (inner.dir != outer.dir || inner.word.size() >= outer.word.size())
        return false;
    bool const across = inner.dir == Direction::Across;
    int const innerLine = across ? inner.y : inner.x;
    int const outerLine = across ? outer.y : outer.x;
    if (innerLine != outerLine)
        return false;
    int const innerStart = across ? inner.x : inner.y;
    int const outerStart = across ? outer.x : outer.y;
    // Ends are one past the last letter. For "tar" at 1 within "start" at 0, the spans are 1 to 4
    // and 0 to 5, so it lies inside.
    int const innerEnd = innerStart + static_cast<int>(inner.word.size());
    int const outerEnd = outerStart + static_cast<int>(outer.word.size());
    return innerStart >= outerStart && innerEnd <= outerEnd;
}

int countNestedPairs(std::vector<Placement> const& words)
{
    int pairs = 0;
    for (Placement const& inner : words) {
        for (Placement const& outer : words) {
            // Nesting chains count each pair: "tar" in "start" in "starts" on one line gives
            // three.
            if (&inner != &outer && liesInside(inner, outer))
                ++pairs;
        }
    }
    return pairs;
}

std::vector<bool> coveredByOthers(std::vector<Placement> const& words)
{
    std::vector<std::size_t> all(words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        all[i] = i;
    std::vector<bool> covered(words.size(), false);
    for (std::size_t i = 0; i < words.size(); ++i)
        covered[i] = isCoveredBy(words, i, all);
    return covered;
}

std::optional<std::size_t> discoveryFault(std::vector<Placement> const& words)
{
    CellSet shown;
    std::vector<bool> found(words.size(), false);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // At this point the flag can only have been set by an earlier submission, since the word's
        // own turn marks it below.
        if (found[i])
            return i;
        found[i] = true;
        for (Cell const& c : words[i].cells())
            shown.insert(c);
        for (std::size_t j = 0; j < words.size(); ++j) {
            if (found[j])
                continue;
            auto const cells = words[j].cells();
            // The cells may come from several submissions together, so crossing words can complete
            // a slot just as one longer word can.
            if (std::all_of(cells.begin(), cells.end(), [&](Cell const& c) { return shown.count(c) > 0; }))
                found[j] = true;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<Placement>> orderForDiscovery(std::vector<Placement> const& words)
{
    if (words.empty())
        return words;
    // Built from the back: the last word may be any word not covered by all the others, and taking
    // one away only uncovers the rest, so a greedy choice never blocks an order that exists.
    std::vector<std::size_t> remaining;
    for (std::size_t i = 0; i < words.size(); ++i)
        remaining.push_back(i);
    std::vector<std::size_t> backwards;
    while (remaining.size() > 1) {
        bool picked = false;
        // Position 0 is never tried, which keeps the first word first. Scanning from the end takes
        // the latest uncovered word, so the given order changes only where needed: if word 1
        // contains word 2, word 1 is taken first, then word 2, and the result reads 0, 2, 1.
        for (std::size_t k = remaining.size(); k-- > 1;) {
            if (!isCoveredBy(words, remaining[k], remaining)) {
                backwards.push_back(remaining[k]);
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
                picked = true;
                // The scan restarts after each removal, because words skipped as covered may now
                // be uncovered.
                break;
            }
        }
        if (!picked)
            return std::nullopt;
    }
    std::vector<Placement> ordered { words[0] };
    for (auto it = backwards.rbegin(); it != backwards.rend(); ++it)
        ordered.push_back(words[*it]);
    return ordered;
}

int countStrayRuns(std::vector<Placement> const& words)
{
    std::map<Cell, char> grid;
    std::set<std::pair<Cell, Cell>> wordRuns[2];
    for (Placement const& p : words) {
        for (Cell const& c : p.cells())
            grid[c] = 1;
        // Runs are keyed by first and last cell, both inclusive, and kept apart by direction.
        wordRuns[static_cast<int>(p.dir)].insert({ p.cellAt(0), p.cellAt(p.word.size() - 1) });
    }
    int stray = 0;
    for (int dir = 0; dir < 2; ++dir) {
        int const dx = dir == 0 ? 1 : 0;
        int const dy = dir == 0 ? 0 : 1;
        for (auto const& [cell, letter] : grid) {
            (void)letter;
            // Measuring only from a cell with nothing before it visits each maximal run once.
            if (grid.count(Cell { cell.x - dx, cell.y - dy }))
                continue; // not the start of a run
            Cell end = cell;
            while (grid.count(Cell { end.x + dx, end.y + dy }))
                end = Cell { end.x + dx, end.y + dy };
            // A lone cell is no run, as most letters of an across word stand alone vertically. Two
            // across words at x 0 to 2 and 3 to 5 in one row form the run 0 to 5, which matches
            // neither and counts as one stray.
            if (end != cell && !wordRuns[dir].count({ cell, end }))
                ++stray;
        }
    }
    return stray;
}
