// Benchmarks of the puzzle core: building the word set, membership tests, judging a word, unpacking
// the puzzle tables.
#include "game/core/Catalogue.h"
#include "game/core/ContentTables.h"
#include "game/core/EmbeddedWordList.h"
#include "game/core/PuzzleRun.h"
#include "game/core/PuzzleTable.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace lexorb;

std::vector<std::string> listWords()
{
    std::vector<std::string> words;
    std::string_view text = content::embeddedWordList();
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

void dictionaryBuild(benchmark::State& state)
{
    std::string const text(content::embeddedWordList());
    std::size_t memory = 0;
    for (auto _ : state) {
        auto set = WordSet::fromText(text);
        benchmark::DoNotOptimize(set);
        memory = set.value().memoryBytes();
    }
    state.counters["set_bytes"] = static_cast<double>(memory);
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(dictionaryBuild)->Unit(benchmark::kMicrosecond);

// Looks up `queries` in turn, round and round. The word list is walked in a scattered order
// (every 7919th word), so the probes do not follow the table in sequence.
void timeLookups(benchmark::State& state, bool nearMisses)
{
    Dictionary dictionary;
    dictionary.loadFromText(content::embeddedWordList());
    auto words = listWords();
    std::vector<std::string> queries;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[(i * 7919) % words.size()];
        if (nearMisses)
            word.back() = word.back() == 'q' ? 'x' : 'q';
        if (dictionary.isWord(word) != nearMisses)
            queries.push_back(word);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dictionary.isWord(queries[next]));
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
}

void isWordHit(benchmark::State& state) { timeLookups(state, false); }
BENCHMARK(isWordHit);

void isWordMiss(benchmark::State& state) { timeLookups(state, true); }
BENCHMARK(isWordMiss);

// Judging words on a seven-letter level: a crossword word already found, a bonus word already
// collected, and a wheel anagram that is no word (the dictionary is asked each time).
void tryOnSevenLetterLevel(benchmark::State& state)
{
    Dictionary dictionary;
    dictionary.loadFromText(content::embeddedWordList());
    PuzzleDef def = *level(250);
    PuzzleRun run(def, dictionary);
    botSolve(run);
    std::vector<std::string> submissions { std::string(def.w.back().word), std::string(def.l), "zzzzzzz" };
    for (auto const& word : listWords())
        if (run.canMake(word) && run.tryWord(word) == Verdict::Bonus) {
            submissions.push_back(word);
            break;
        }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run.tryWord(submissions[next]));
        next = next + 1 == submissions.size() ? 0 : next + 1;
    }
    state.SetLabel("level 251, " + std::to_string(def.l.size()) + " letters");
}
BENCHMARK(tryOnSevenLetterLevel);

// Both puzzle tables unpacked from their compiled form, as the catalogue does once, at the first
// lookup of each (the first level or daily puzzle started pays it).
void unpackPuzzleTables(benchmark::State& state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        auto levels = unpackPuzzleTable(content::packedLevelTable());
        auto daily = unpackPuzzleTable(content::packedDailyTable());
        rows = levels.value().rows().size() + daily.value().rows().size();
        benchmark::DoNotOptimize(levels);
        benchmark::DoNotOptimize(daily);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(unpackPuzzleTables)->Unit(benchmark::kMicrosecond);

}
