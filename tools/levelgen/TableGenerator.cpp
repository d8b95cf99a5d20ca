// TableGenerator: row-by-row filling of a table plan; see TableGenerator.h.
#include "TableGenerator.h"

#include "LetterCounts.h"
#include "base/SplitMix64.h"

#include <algorithm>

using lexorb::deriveSeed;
using lexorb::SplitMix64;

namespace {

// Bases tried per row before settling for the closest grid to the row's nesting goal.
constexpr int kBaseTriesPerRow = 8;

} // namespace

int weightForScowlSize(int scowlSize)
{
    switch (scowlSize) {
    case 10:
        return 40;
    case 20:
        return 28;
    case 35:
        return 12;
    default:
        return 4;
    }
}

std::vector<Candidate> const& TableGenerator::candidatesFor(std::string const& base, int wordMaxScowl) const
{
    auto const key = std::make_pair(base, wordMaxScowl);
    auto it = m_candidates.find(key);
    if (it != m_candidates.end())
        return it->second;
    std::vector<Candidate> out;
    for (PoolWord const* w : m_pool.crosswordWordsFrom(countLetters(base), wordMaxScowl)) {
        if (w->text != base)
            out.push_back(Candidate { w->text, weightForScowlSize(w->scowlSize) });
    }
    return m_candidates.emplace(key, std::move(out)).first->second;
}

std::string TableGenerator::scramble(std::string const& base, std::uint64_t seed) const
{
    SplitMix64 rng(seed);
    std::string letters = base;
    // A wheel that already reads as a word gives that word away, so such orders are passed over
    // while another order is easy to find.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::vector<char> shuffled(base.begin(), base.end());
        rng.shuffle(shuffled);
        letters.assign(shuffled.begin(), shuffled.end());
        if (letters != base && !m_pool.contains(letters))
            return letters;
    }
    std::rotate(letters.begin(), letters.begin() + 1, letters.end());
    return letters;
}

int TableGenerator::countBonusWords(std::string const& l, std::vector<Placement> const& words) const
{
    LetterCounts const wheel = countLetters(l);
    int bonus = 0;
    for (PoolWord const& w : m_pool.words()) {
        if (!canSpell(w.counts, wheel))
            continue;
        bool const onGrid
            = std::any_of(words.begin(), words.end(), [&](Placement const& p) { return p.word == w.text; });
        bonus += !onGrid;
    }
    return bonus;
}

bool TableGenerator::generate(std::vector<RowPlan> const& plan, std::uint64_t seed, std::set<std::string>& usedWheels,
    std::vector<PuzzleDef>& table, std::string& error) const
{
    for (RowPlan const& row : plan) {
        if (row.fixed)
            usedWheels.insert(wheelKey(row.fixed->l));
    }

    // Base words by (letters, commonest scowl size), shuffled once per table and then taken in order.
    std::map<std::pair<int, int>, std::vector<std::string>> bases;
    auto const basesFor = [&](int letters, int maxScowl) -> std::vector<std::string> const& {
        auto [it, added] = bases.try_emplace({ letters, maxScowl });
        if (added) {
            for (PoolWord const& w : m_pool.words()) {
                if (w.crosswordOk && w.scowlSize <= maxScowl && static_cast<int>(w.text.size()) == letters)
                    it->second.push_back(w.text);
            }
            SplitMix64 rng(deriveSeed(seed, 1000u + static_cast<std::uint64_t>(letters * 100 + maxScowl)));
            rng.shuffle(it->second);
        }
        return it->second;
    };

    table.clear();
    int nestedCarry = 0;
    int crossCarry = 0;
    for (std::size_t index = 0; index < plan.size(); ++index) {
        RowPlan const& row = plan[index];
        std::uint64_t const rowSeed = deriveSeed(seed, index);
        if (row.fixed) {
            PuzzleDef def = *row.fixed;
            def.b = countBonusWords(def.l, def.w);
            table.push_back(def);
            continue;
        }

        // What earlier rows fell short of (or overshot) is owed by this one, so the table's totals
        // come out as planned even when single rows cannot meet their share.
        int const nestedWanted = row.nestedPairs + nestedCarry;
        int const crossWanted = row.crossCovered + crossCarry;
        BuildGoal const goal { row.words, std::max(0, nestedWanted), std::max(0, crossWanted) };
        std::optional<BuiltGrid> best;
        std::string bestBase;
        int tries = 0;
        for (std::string const& base : basesFor(row.letters, row.baseMaxScowl)) {
            if (tries == kBaseTriesPerRow || (best && best->goalMiss == 0))
                break;
            if (hasRepeatedLetter(base) != row.repeatedLetter || usedWheels.count(wheelKey(base)))
                continue;
            std::vector<Candidate> const& candidates = candidatesFor(base, row.wordMaxScowl);
            // Most of the grid should come from the commoner lists, so a base whose sub-words are
            // mostly rare is passed over even when enough of them exist.
            long const common = std::count_if(candidates.begin(), candidates.end(),
                [](Candidate const& c) { return c.weight >= weightForScowlSize(20); });
            if (static_cast<int>(candidates.size()) < row.words + 1 || common < row.words - 2)
                continue;
            ++tries;
            std::optional<BuiltGrid> grid
                = m_builder.build(base, candidates, goal, deriveSeed(rowSeed, static_cast<std::uint64_t>(tries)));
            if (grid && (!best || grid->betterThan(*best))) {
                best = std::move(grid);
                bestBase = base;
            }
        }
        if (!best) {
            error = "row " + std::to_string(index) + ": no base word of " + std::to_string(row.letters)
                + " letters makes a grid of " + std::to_string(row.words) + " words";
            return false;
        }
        nestedCarry = nestedWanted - best->nestedPairs;
        crossCarry = crossWanted - best->crossCovered;
        usedWheels.insert(wheelKey(bestBase));

        PuzzleDef def;
        def.l = row.wheelIsBase ? bestBase : scramble(bestBase, deriveSeed(rowSeed, 99));
        def.w = std::move(best->words);
        def.b = countBonusWords(def.l, def.w);
        table.push_back(std::move(def));
    }
    return true;
}
