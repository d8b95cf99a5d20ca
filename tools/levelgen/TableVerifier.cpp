// TableVerifier: rules, shape and counts of a finished table; see TableVerifier.h.
#include "TableVerifier.h"

#include "GridGeometry.h"
#include "LetterCounts.h"
#include "TableWriter.h"

#include <algorithm>
#include <set>

namespace {

// One expected row as file text: `table` is matched against the name given to verify, and `line`
// is compared with the output of renderRow character for character, so key order and spacing count
// as much as the words.
struct GivenRow {
    char const* table;
    std::size_t index;
    char const* line;
};

// The rows given in advance, spelled exactly as they must appear in the files. Kept apart from the
// plan's copy on purpose: a slip in either one, in the writer or in the bonus count shows up here.
constexpr GivenRow kGivenRows[] = {
    { "levels", 0, R"({"l": "top", "w": [["top", 0, 2, 0], ["pot", 2, 2, 1], ["opt", 0, 0, 1]], "b": 0})" },
    { "levels", 1, R"({"l": "own", "w": [["now", 1, 0, 0], ["own", 2, 0, 1], ["won", 0, 2, 0]], "b": 0})" },
    { "levels", 2,
        R"({"l": "adis", "w": [["said", 1, 0, 0], ["sad", 1, 0, 1], ["ads", 0, 2, 0], ["aid", 0, 2, 1]], "b": 6})" },
    { "levels", 5,
        R"({"l": "aerl", "w": [["real", 2, 1, 0], ["ear", 4, 0, 1], ["earl", 4, 0, 1], ["are", 2, 0, 1], ["era", 0, 0, 0]], "b": 5})" },
    { "daily", 0,
        R"({"l": "cdpiek", "w": [["picked", 1, 2, 0], ["kid", 4, 2, 1], ["pick", 1, 2, 1], ["ice", 0, 4, 0], ["pie", 5, 0, 1], ["deck", 6, 2, 1], ["pic", 3, 0, 1]], "b": 18})" },
    { "daily", 1,
        R"({"l": "utigar", "w": [["guitar", 0, 2, 0], ["rat", 3, 0, 1], ["rig", 3, 0, 0], ["gut", 1, 1, 1], ["art", 4, 2, 1], ["tag", 4, 4, 0], ["air", 5, 4, 1]], "b": 25})" },
};

// The shape the game relies on, spelled out apart from the plan so that a slip in the plan cannot
// pass unnoticed.
void checkFixedShape(std::string const& name, std::vector<PuzzleDef> const& table, std::vector<std::string>& faults)
{
    // Records a fault and carries on, so one run lists each broken rule. The table size checks
    // pass the size itself as the index: a level table of 299 rows is reported as "levels row
    // 299".
    auto const expect = [&](bool holds, std::size_t index, std::string const& what) {
        if (!holds)
            faults.push_back(name + " row " + std::to_string(index) + ": " + what);
    };
    if (name == "levels") {
        expect(table.size() == 300, table.size(), "the level table must have 300 rows");
        for (std::size_t i = 0; i < table.size(); ++i) {
            std::size_t const level = i + 1;
            // The letter bands of lettersForLevel restated by level number: 10 still has 4 letters
            // and 11 has 5, 150 has 6 and 151 has 7. A change to the bands has to be made in both
            // places.
            std::size_t const letters = level <= 2 ? 3 : level <= 10 ? 4 : level <= 35 ? 5 : level <= 150 ? 6 : 7;
            std::size_t const words = table[i].w.size();
            expect(table[i].l.size() == letters, i,
                "level " + std::to_string(level) + " needs " + std::to_string(letters) + " letters");
            if (level <= 2)
                expect(words == 3, i, "levels 1 and 2 have exactly 3 words");
            if ((level >= 136 && level <= 150) || level >= 251)
                expect(words == 8, i, "levels 136-150 and 251-300 have exactly 8 words");
            // The empty test comes first because rows that checkRow has already faulted still
            // reach this point, and front() needs at least one word.
            bool const inOrder = !table[i].w.empty() && table[i].l == table[i].w.front().word;
            // Comparing two truth values catches both slips: level 19 with a scrambled wheel, and
            // level 20 with one that is not. Level 19 is index 18 in the plan.
            expect(inOrder == (level == 1 || level == 19), i,
                "only levels 1 and 19 start with the wheel spelling the first word");
        }
    } else if (name == "daily") {
        expect(table.size() == 400, table.size(), "the daily table must have 400 rows");
        for (std::size_t i = 0; i < table.size(); ++i) {
            expect(table[i].l.size() == 6 && table[i].w.size() == 7, i, "a daily puzzle has 6 letters and 7 words");
            bool const inOrder = !table[i].w.empty() && table[i].l == table[i].w.front().word;
            // Here 336 is the 0-based index itself, not a number counted from 1 as in the level
            // branch.
            expect(inOrder == (i == 336), i, "only daily entry 336 starts with the wheel spelling the first word");
        }
    }
}

// Gives the position in TableStats::wordsByScowl, whose order printStats relies on too. Size 0,
// used for a word on no size list, falls to the last slot.
std::size_t scowlSlot(int scowlSize)
{
    switch (scowlSize) {
    case 10:
        return 0;
    case 20:
        return 1;
    case 35:
        return 2;
    case 40:
        return 3;
    default:
        return 4;
    }
}

} // namespace

// Faults are added up rather than stopping at the first, except where the wheel, the number of
// words or a word's spelling is malformed. Those return at once, because the later steps count
// letters and read the first word.
void TableVerifier::checkRow(
    std::string const& where, PuzzleDef const& row, RowPlan const& plan, std::vector<std::string>& faults) const
{
    auto const fault = [&](std::string const& what) { faults.push_back(where + ": " + what); };

    if (row.l.size() < 3 || row.l.size() > 7
        || !std::all_of(row.l.begin(), row.l.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        fault("wheel '" + row.l + "' is not 3-7 letters a-z");
        return;
    }
    // The lower bound also guarantees that row.w.front() exists further down.
    if (row.w.size() < 3 || row.w.size() > 8) {
        fault("has " + std::to_string(row.w.size()) + " words, not 3-8");
        return;
    }

    LetterCounts const wheel = countLetters(row.l);
    // Used twice: insert reports a repeated word here, and the bonus count below leaves out the
    // words collected in it.
    std::set<std::string> seen;
    for (Placement const& p : row.w) {
        if (p.word.size() < 3
            || !std::all_of(p.word.begin(), p.word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            fault("word '" + p.word + "' is not 3 or more letters a-z");
            return;
        }
        if (!canSpell(countLetters(p.word), wheel))
            fault("'" + p.word + "' cannot be spelled from '" + row.l + "'");
        if (!seen.insert(p.word).second)
            fault("'" + p.word + "' occurs twice");
        if (!m_pool.contains(p.word))
            fault("'" + p.word + "' is not in the word list");
    }

    Placement const& first = row.w.front();
    if (first.dir != Direction::Across)
        fault("the first word does not run across");
    // Both sides go through wheelKey, the key verify also uses to find repeated wheels, so the
    // order of the letters does not matter.
    if (wheelKey(first.word) != wheelKey(row.l))
        fault("the first word '" + first.word + "' is not an anagram of the wheel");
    if (std::any_of(row.w.begin(), row.w.end(), [&](Placement const& p) { return p.word.size() > first.word.size(); }))
        fault("a word is longer than the first word");
    // Checked in both directions: a wheel planned to read as its base must do so, and one planned
    // as scrambled must not.
    if ((row.l == first.word) != plan.wheelIsBase)
        fault(plan.wheelIsBase ? "the wheel should start as the first word" : "the wheel starts as the first word");

    if (!lettersAgree(row.w))
        fault("two words put different letters in one cell");
    if (!isConnected(row.w))
        fault("the words are not all joined");
    // Both minimums must be exactly 0, so a grid shifted right or down is faulted even when it
    // would fit. Width and height may each reach 8 cells.
    Bounds const b = boundsOf(row.w);
    if (b.minX != 0 || b.minY != 0)
        fault("the grid does not start at column 0 and row 0");
    if (b.width() > 8 || b.height() > 8)
        fault("the grid spans " + std::to_string(b.width()) + " by " + std::to_string(b.height()) + " cells");
    // The result is an index into row.w, or empty when no word is found too early.
    if (std::optional<std::size_t> at = discoveryFault(row.w))
        fault("'" + row.w[*at].word + "' is already found when its turn comes");

    // Recounts b from the whole list, including words that may not appear on the grid. For the
    // wheel "top" with top, pot and opt placed, b is 0 only if the list has no further word from
    // those letters.
    int bonus = 0;
    for (PoolWord const& w : m_pool.words())
        bonus += canSpell(w.counts, wheel) && !seen.count(w.text);
    if (bonus != row.b)
        fault("b is " + std::to_string(row.b) + " but " + std::to_string(bonus) + " list words are bonus words");

    if (static_cast<int>(row.l.size()) != plan.letters)
        fault("wheel has " + std::to_string(row.l.size()) + " letters, planned " + std::to_string(plan.letters));
    if (static_cast<int>(row.w.size()) != plan.words)
        fault("has " + std::to_string(row.w.size()) + " words, planned " + std::to_string(plan.words));
    // The plan's copy is one of two references: verify also holds the row to the text in
    // kGivenRows, so a changed fixed row must be edited in both.
    if (plan.fixed && row != *plan.fixed)
        fault("differs from the row given in advance");
}

// Rows and plan are paired by index. Each row is checked and then counted whether or not it had
// faults, so the statistics describe the table as it stands. The checks on the whole table follow.
Verdict TableVerifier::verify(
    std::string const& name, std::vector<PuzzleDef> const& table, std::vector<RowPlan> const& plan) const
{
    Verdict verdict;
    TableStats& stats = verdict.stats;
    // Equal sizes are what make plan[i] valid in the loop. On a mismatch the statistics stay at
    // zero, and the summary then shows 0 rows.
    if (table.size() != plan.size()) {
        verdict.faults.push_back(
            name + ": " + std::to_string(table.size()) + " rows, planned " + std::to_string(plan.size()));
        return verdict;
    }
    stats.rows = static_cast<int>(table.size());
    // Starting from the first row's b rather than 0 keeps the minimum from sticking at 0 when
    // every row has more.
    stats.bMin = table.empty() ? 0 : table.front().b;
    stats.bMax = stats.bMin;

    std::set<std::string> wheels;
    for (std::size_t i = 0; i < table.size(); ++i) {
        PuzzleDef const& row = table[i];
        std::string const where = name + " row " + std::to_string(i);
        checkRow(where, row, plan[i], verdict.faults);
        // This set sees one table only. Repeats between the level and daily tables are not looked
        // for here; main shares usedWheels between the two generator runs for that.
        if (!wheels.insert(wheelKey(row.l)).second)
            verdict.faults.push_back(where + ": the wheel '" + row.l + "' repeats an earlier row's letters");
        // Word counts may fall only where the wheel size changes: level 35 has 7 words and level
        // 36 has 6, which passes because the letters go from 5 to 6.
        if (i > 0 && plan[i].letters == plan[i - 1].letters && row.w.size() < table[i - 1].w.size())
            verdict.faults.push_back(where + ": fewer words than the row before in the same letter band");

        stats.repeatedWheels += hasRepeatedLetter(row.l);
        stats.nestedPairs += countNestedPairs(row.w);
        std::vector<bool> const covered = coveredByOthers(row.w);
        stats.coveredWords += static_cast<int>(std::count(covered.begin(), covered.end(), true));
        stats.bMin = std::min(stats.bMin, row.b);
        stats.bMax = std::max(stats.bMax, row.b);
        if (!row.w.empty() && row.l == row.w.front().word)
            stats.wheelIsFirstWord.push_back(static_cast<int>(i));
        stats.strayRuns += countStrayRuns(row.w);
        stats.wheelsThatAreWords += m_pool.contains(row.l);
        // Starts at 1 to leave out the base word. A word missing from the pool is counted as size
        // 0, in the last slot.
        for (std::size_t k = 1; k < row.w.size(); ++k) {
            PoolWord const* w = m_pool.find(row.w[k].word);
            ++stats.wordsByScowl[scowlSlot(w ? w->scowlSize : 0)];
        }
        // The array has slots 0 to 8, so a faulty row with 9 or more words is left out instead of
        // being written past the end.
        if (row.w.size() < stats.rowsByWordCount.size())
            ++stats.rowsByWordCount[row.w.size()];
    }

    checkFixedShape(name, table, verdict.faults);
    for (GivenRow const& given : kGivenRows) {
        if (name != given.table)
            continue;
        // The bounds test comes first so that a short table reports "missing" rather than reading
        // beyond its end. Since the row is rendered by the writer, a change to the file format
        // also shows up here.
        if (given.index >= table.size() || renderRow(table[given.index]) != given.line)
            verdict.faults.push_back(name + " row " + std::to_string(given.index) + ": not the row given in advance: "
                + (given.index < table.size() ? renderRow(table[given.index]) : std::string("missing")));
    }
    return verdict;
}
