// The word-meanings asset as the build writes it: reading it once it has arrived, and a lookup
// after that (target: at most 50 us), over words with and without an entry.
#include "game/meanings/MeaningsTable.h"
#include "tools/common/FileIo.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lexorb;

std::string const& assetText()
{
    static std::string const text = tools::readFile(LEXORB_MEANINGS_ASSET);
    return text;
}

void readMeanings(benchmark::State& state)
{
    for (auto _ : state) {
        auto table = MeaningsTable::parse(assetText());
        benchmark::DoNotOptimize(table.isOk());
    }
    state.counters["bytes"] = static_cast<double>(assetText().size());
}
BENCHMARK(readMeanings)->Unit(benchmark::kMillisecond);

void lookUpMeaning(benchmark::State& state)
{
    MeaningsTable table = MeaningsTable::parse(assetText()).value();
    char const* words[] = { "studies", "found", "tarn", "ogee", "etui", "largest", "the", "zymurgy", "aardvark", "puzzles" };
    std::size_t next = 0;
    for (auto _ : state) {
        auto meaning = table.lookup(words[next++ % std::size(words)]);
        benchmark::DoNotOptimize(meaning);
    }
    state.counters["words"] = static_cast<double>(table.wordCount());
}
BENCHMARK(lookUpMeaning)->Unit(benchmark::kMicrosecond);

}
