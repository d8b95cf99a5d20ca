// The desktop host started cold, again and again on the current (virtual) display: the time from
// starting the process to the page's first board frame (target: median <= 1.0 s), beside its floor,
// a bare WebKitGTK window that loads one custom-scheme page and reports its first animation frame
// (target: at most 1.15 times the floor), and the memory of the host's processes once the game runs.
//   host_start_bench [runs]
#include "tests/host/ProbeRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

using lexorb::test::ProbeRun;

namespace {

struct Started {
    double milliseconds { 0 };   // from the process's start to its first frame
    nlohmann::json memory;
};

// One cold start of `program` in a fresh home; its step 0 reports the first frame's time (epoch ms).
std::optional<Started> startOnce(nlohmann::json const& steps, std::string const& program, char const* what)
{
    std::string home = ProbeRun::makeHome();
    double launched = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto outcome = ProbeRun::run(steps, home, program);
    std::filesystem::remove_all(home);
    auto frame = outcome.result(0);
    if (outcome.exitStatus != 0 || !frame.is_number()) {
        std::fprintf(stderr, "%s failed (exit %d): %s\n", what, outcome.exitStatus, outcome.errorText.c_str());
        return std::nullopt;
    }
    return Started { frame.get<double>() - launched, outcome.result(2) };
}

struct Spread {
    double median, min, max;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return { values[values.size() / 2], values.front(), values.back() };
}

}

int main(int argc, char** argv)
{
    int const runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    // The page's clock, moved to the epoch: when its first board frame was drawn.
    nlohmann::json const steps = {
        { { "do", "eval" }, { "js", R"(
while (globalThis.lexorbFirstFrame === undefined) await new Promise((r) => setTimeout(r, 5));
return performance.timeOrigin + globalThis.lexorbFirstFrame;)" } },
        { { "do", "wait" }, { "ms", 3000 } },
        { { "do", "memory" } },
        { { "do", "close" } },
    };
    // The game and its floor take turns, so a machine that gets busier weighs on both alike.
    std::vector<double> starts, floors;
    std::vector<nlohmann::json> memories;
    for (int run = 0; run < runs; ++run) {
        auto game = startOnce(steps, LEXORB_PROBE_PATH, "the game");
        auto floor = startOnce(nlohmann::json::array(), LEXORB_FLOOR_PATH, "the bare window");
        if (!game || !floor)
            return 1;
        starts.push_back(game->milliseconds);
        memories.push_back(game->memory);
        floors.push_back(floor->milliseconds);
    }
    auto game = spreadOf(starts);
    auto floor = spreadOf(floors);
    std::printf("cold start to first board frame: median %.0f ms over %d runs (min %.0f, max %.0f)  (target: median <= 1000 ms)\n",
        game.median, runs, game.min, game.max);
    std::printf("floor, a bare WebKitGTK window loading one custom-scheme page, to its first animation frame: median %.0f ms over %d runs (min %.0f, max %.0f)\n",
        floor.median, runs, floor.min, floor.max);
    std::printf("cold start against the floor: %.0f / %.0f ms = %.2f×  (target: <= 1.15×)\n", game.median, floor.median, game.median / floor.median);

    std::sort(memories.begin(), memories.end(), [](auto const& a, auto const& b) { return a["pssKiB"] < b["pssKiB"]; });
    auto const& median = memories[memories.size() / 2];
    std::printf("memory of the host's processes, 3 s after the first frame (median run): RSS %.1f MiB, PSS %.1f MiB\n",
        median["rssKiB"].get<double>() / 1024, median["pssKiB"].get<double>() / 1024);
    for (auto const& process : median["processes"])
        std::printf("  %-20s RSS %7.1f MiB  PSS %7.1f MiB\n", process["name"].get<std::string>().c_str(),
            process["rssKiB"].get<double>() / 1024, process["pssKiB"].get<double>() / 1024);
}
