// One move through the whole controller: a swipe submitted, the step after it and the write of the
// save record, on the headless doubles with an in-memory store.
#include "tests/support/HeadlessGame.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lexorb;

// Alternates a bonus word that is already in the jar and a refused anagram: neither wins, so every
// iteration is a full move that stores the run and writes the record twice.
void oneMove(benchmark::State& state)
{
    testing::HeadlessGame game;
    game.boot();
    game.loadWords();
    game.game().play(5);
    game.swipe("lear");
    std::vector<int> const bonusPath = { 3, 1, 0, 2 };   // l e a r on the wheel "aerl"
    std::vector<int> const refusedPath = { 0, 3, 1, 2 };   // a l e r
    bool flip = false;
    for (auto _ : state) {
        game.board->setPath(flip ? bonusPath : refusedPath);
        flip = !flip;
        game.game().submit();
    }
    state.counters["stored_bytes"] = static_cast<double>(game.storedText().size());
}
BENCHMARK(oneMove)->Unit(benchmark::kMicrosecond);

}
