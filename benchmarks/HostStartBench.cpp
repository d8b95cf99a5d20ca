// The desktop host started cold, again and again on the current (virtual) display: the time from
// starting the process to the page's first board frame (target: median <= 1.0 s), and the memory
// of the host's processes once the game runs.
//   host_start_bench [runs]
#include "tests/host/ProbeRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using lexorb::test::ProbeRun;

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
    std::vector<double> starts;
    std::vector<nlohmann::json> memories;
    for (int run = 0; run < runs; ++run) {
        std::string home = ProbeRun::makeHome();
        double launched = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
        auto outcome = ProbeRun::run(steps, home);
        std::filesystem::remove_all(home);
        auto frame = outcome.result(0);
        if (outcome.exitStatus != 0 || !frame.is_number()) {
            std::fprintf(stderr, "run %d failed (exit %d): %s\n", run, outcome.exitStatus, outcome.errorText.c_str());
            return 1;
        }
        starts.push_back(frame.get<double>() - launched);
        memories.push_back(outcome.result(2));
    }
    auto sorted = starts;
    std::sort(sorted.begin(), sorted.end());
    std::printf("cold start to first board frame: median %.0f ms over %d runs (min %.0f, max %.0f)  (target: median <= 1000 ms)\n",
        sorted[sorted.size() / 2], runs, sorted.front(), sorted.back());

    std::sort(memories.begin(), memories.end(), [](auto const& a, auto const& b) { return a["pssKiB"] < b["pssKiB"]; });
    auto const& median = memories[memories.size() / 2];
    std::printf("memory of the host's processes, 3 s after the first frame (median run): RSS %.1f MiB, PSS %.1f MiB\n",
        median["rssKiB"].get<double>() / 1024, median["pssKiB"].get<double>() / 1024);
    for (auto const& process : median["processes"])
        std::printf("  %-20s RSS %7.1f MiB  PSS %7.1f MiB\n", process["name"].get<std::string>().c_str(),
            process["rssKiB"].get<double>() / 1024, process["pssKiB"].get<double>() / 1024);
}
