// Benchmarks of the game server's stored game state, the work every sync exchange does on the database
// thread: the three column texts read into a GameState and written back, through a JSON tree (the
// way before) and directly (StoredStateReader, StoredStateWriter), for the small state of
// benchmarks/server/sync.lua's requests and a full account of about 30 KB. Each direct figure is
// printed as a ratio to the tree's, measured in the same run.
#include "server/sync/StoredStateReader.h"
#include "server/sync/StoredStateWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace lexorb::server;

enum class Account { Small, Full };

// What sync.lua sends, as the account then holds it.
GameState smallState()
{
    return GameState { { "winter-scene", "fx-winter" }, { { "winter-2026", { 12, { 0, 1 }, {} } } }, { "2026-12-10", 1, 1 } };
}

// Every item an account may own, with ids of 20 to 64 characters, and ten seasons a year for eight
// years with claims on both tracks: about 30 KB, within what the server lets one account hold.
GameState fullState()
{
    GameState state;
    char const* slots[] = { "scene", "letters", "fx", "frame", "tile", "board", "sound", "badge" };
    for (int i = 0; state.inv.size() < GameStateLimits::maxItems; ++i) {
        std::string id = std::string(slots[i % 8]) + "-" + std::to_string(i) + "-";
        id.resize(20 + static_cast<std::size_t>(i * 7) % 45, 'q');
        state.inv.push_back(std::move(id));
    }
    char const* ids[] = { "winter", "spring", "summer", "autumn", "newyear", "halloween", "ramadan", "eid", "eidadha", "extra" };
    for (int year = 2026; year < 2034; ++year)
        for (char const* id : ids)
            state.seasons[std::string(id) + "-" + std::to_string(year)] = { 3300 + year, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 1, 3, 5, 7, 9 } };
    state.daily = { "2026-12-10", 4, 365 };
    return state;
}

GameState stateOf(Account account) { return account == Account::Small ? smallState() : fullState(); }

struct Texts {
    std::string inv, seasons, daily;
};

Texts textsOf(GameState const& state) { return { invToJson(state).dump(), seasonsToJson(state).dump(), dailyToJson(state).dump() }; }

void readThroughTree(benchmark::State& state, Account account)
{
    Texts texts = textsOf(stateOf(account));
    for (auto _ : state)
        benchmark::DoNotOptimize(gameStateFromColumns(texts.inv, texts.seasons, texts.daily));
    state.counters["bytes"] = static_cast<double>(texts.inv.size() + texts.seasons.size() + texts.daily.size());
}

void readDirectly(benchmark::State& state, Account account)
{
    Texts texts = textsOf(stateOf(account));
    if (!readWrittenState(texts.inv, texts.seasons, texts.daily))
        state.SkipWithError("the written texts were not read directly");
    for (auto _ : state)
        benchmark::DoNotOptimize(readStoredState(texts.inv, texts.seasons, texts.daily));
}

void writeThroughTree(benchmark::State& state, Account account)
{
    GameState game = stateOf(account);
    for (auto _ : state) {
        Texts texts = textsOf(game);
        benchmark::DoNotOptimize(texts);
    }
}

void writeDirectly(benchmark::State& state, Account account)
{
    GameState game = stateOf(account);
    for (auto _ : state) {
        Texts texts { storedInvText(game), storedSeasonsText(game), storedDailyText(game) };
        benchmark::DoNotOptimize(texts);
    }
}

BENCHMARK_CAPTURE(readThroughTree, small, Account::Small)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readDirectly, small, Account::Small)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readThroughTree, full, Account::Full)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readDirectly, full, Account::Full)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(writeThroughTree, small, Account::Small)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(writeDirectly, small, Account::Small)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(writeThroughTree, full, Account::Full)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(writeDirectly, full, Account::Full)->Unit(benchmark::kMicrosecond);

// The console's lines, and each run's time kept for the ratios printed after them.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Plain lines: ./bench's output is read in logs as much as on a terminal.
    RatioReporter() : ConsoleReporter(OO_None) { }

    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        for (char const* work : { "read", "write" })
            for (char const* account : { "small", "full" }) {
                auto tree = m_times.find(std::string(work) + "ThroughTree/" + account);
                auto direct = m_times.find(std::string(work) + "Directly/" + account);
                if (tree != m_times.end() && direct != m_times.end())
                    std::printf("%s, %s account: directly %.3f of the tree's time (%.1fx faster)\n", work, account,
                        direct->second / tree->second, tree->second / direct->second);
            }
    }

private:
    std::map<std::string, double> m_times;
};

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
