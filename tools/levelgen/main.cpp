// levelgen: writes the game's puzzle tables, content/puzzles/levels.json (300 levels) and
// content/puzzles/daily.json (400 daily puzzles).
//
// Each row takes a base word that is common (scowl size lists) and whose letters spell enough
// other common words, lays those words out as a small crossword around it, scrambles the base into
// the wheel and counts the bonus words the wheel also spells. A few rows are fixed in advance and
// copied as given. Everything runs from one fixed seed with our own generator, so a rerun writes
// the same bytes. Before writing, every row is checked against the rules of a puzzle and the
// table's plan; any fault stops the run with exit code 1 and nothing is written.
//
// Rerun from the project root (build first, e.g. cmake --build build --target levelgen):
//   levelgen --words ../shared/lexicon/words.txt --scowl /usr/share/dict/scowl --out content/puzzles
// scowl comes from Debian's `scowl` package (scripts/setup installs it).

#include "CrosswordBuilder.h"
#include "TableGenerator.h"
#include "TablePlan.h"
#include "TableVerifier.h"
#include "TableWriter.h"
#include "WordPool.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

namespace {

constexpr std::uint64_t kLevelSeed = 0x6c65786f72620001ULL;
constexpr std::uint64_t kDailySeed = 0x6c65786f72620002ULL;
constexpr int kAttemptsPerBase = 60;

struct Options {
    std::filesystem::path words;
    std::filesystem::path scowl;
    std::filesystem::path out;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string const flag = argv[i];
        if (flag == "--words")
            options.words = argv[i + 1];
        else if (flag == "--scowl")
            options.scowl = argv[i + 1];
        else if (flag == "--out")
            options.out = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && !options.words.empty() && !options.scowl.empty() && !options.out.empty();
}

std::string aimed(int reached, int aim)
{
    return std::to_string(reached) + " (aim " + std::to_string(aim) + (reached == aim ? ", met)" : ")");
}

void printStats(std::string const& name, TableStats const& s, TableAims const& aims)
{
    std::cout << name << ": " << s.rows << " rows\n";
    std::cout << "  wheels with a repeated letter: " << aimed(s.repeatedWheels, aims.repeatedWheels) << "\n";
    std::cout << "  words inside a longer word on their line: " << s.nestedPairs << " (this table's share "
              << aims.nestedPairs << ")\n";
    std::cout << "  words covered by other words: " << aimed(s.coveredWords, aims.coveredWords) << "\n";
    std::cout << "  b from " << s.bMin << " to " << s.bMax << " (aim " << aims.bLow << " to " << aims.bHigh << ")\n";
    std::cout << "  wheel spelled as the first word at indices:";
    for (int row : s.wheelIsFirstWord)
        std::cout << " " << row;
    std::cout << "\n  wheels that read as a list word: " << s.wheelsThatAreWords << "\n";
    std::cout << "  letter runs that are no word: " << s.strayRuns << "\n";
    std::cout << "  other crossword words by scowl size 10/20/35/40/none: " << s.wordsByScowl[0] << "/"
              << s.wordsByScowl[1] << "/" << s.wordsByScowl[2] << "/" << s.wordsByScowl[3] << "/" << s.wordsByScowl[4]
              << "\n";
    std::cout << "  rows by word count 3..8:";
    for (std::size_t n = 3; n < s.rowsByWordCount.size(); ++n)
        std::cout << " " << s.rowsByWordCount[n];
    std::cout << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    auto const started = std::chrono::steady_clock::now();
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: levelgen --words WORDS.txt --scowl SCOWL_DIR --out OUT_DIR\n";
        return 2;
    }

    std::string error;
    std::optional<WordPool> pool = WordPool::load(options.words, options.scowl, error);
    if (!pool) {
        std::cerr << "levelgen: " << error << "\n";
        return 1;
    }

    CrosswordBuilder const builder(kAttemptsPerBase);
    TableGenerator const generator(*pool, builder);
    std::vector<RowPlan> const levels = levelPlan();
    std::vector<RowPlan> const daily = dailyPlan();
    // Shared so that a daily puzzle never replays a level's wheel.
    std::set<std::string> usedWheels;
    std::vector<PuzzleDef> levelRows;
    std::vector<PuzzleDef> dailyRows;
    if (!generator.generate(levels, kLevelSeed, usedWheels, levelRows, error)
        || !generator.generate(daily, kDailySeed, usedWheels, dailyRows, error)) {
        std::cerr << "levelgen: " << error << "\n";
        return 1;
    }

    TableVerifier const verifier(*pool);
    Verdict const levelVerdict = verifier.verify("levels", levelRows, levels);
    Verdict const dailyVerdict = verifier.verify("daily", dailyRows, daily);
    printStats("levels", levelVerdict.stats, levelAims());
    printStats("daily", dailyVerdict.stats, dailyAims());
    std::cout << "words inside a longer word, both tables: "
              << aimed(levelVerdict.stats.nestedPairs + dailyVerdict.stats.nestedPairs, kNestedPairsBothTables) << "\n";

    std::size_t const faults = levelVerdict.faults.size() + dailyVerdict.faults.size();
    if (faults) {
        for (auto const* list : { &levelVerdict.faults, &dailyVerdict.faults }) {
            for (std::string const& f : *list)
                std::cerr << "fault: " << f << "\n";
        }
        std::cerr << "levelgen: " << faults << " faults; nothing written\n";
        return 1;
    }

    std::filesystem::create_directories(options.out);
    if (!writeTable(options.out / "levels.json", levelRows, error)
        || !writeTable(options.out / "daily.json", dailyRows, error)) {
        std::cerr << "levelgen: " << error << "\n";
        return 1;
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("all rules hold, rows given in advance included; wrote %s and %s in %.1f s\n", (options.out / "levels.json").string().c_str(),
        (options.out / "daily.json").string().c_str(), seconds);
    return 0;
}
