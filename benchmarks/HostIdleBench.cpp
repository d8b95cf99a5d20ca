// The desktop host left alone on the current (virtual) display: the share of one core that all of
// its processes (the program and the web engine's) use over 20 s at the main menu, whose title tiles
// keep bobbing (target: <= 10%), and in a puzzle with nothing moving (target: <= 3%); both again with
// the season effect Off (the player's choice), which in season drifts over both, and with the music
// Off too, where nothing sounds and the audio output rests; both with the effect's overlay drawn on
// every display frame instead of every 50 ms, its earlier design, for comparison; then the menu with
// the desktop's animations off (GTK's gtk-enable-animations, which the web engine passes to the page
// as prefers-reduced-motion), so that the bobbing's own cost shows. Beside them the floors: a bare
// WebKitGTK window (bare_webview_floor) showing each of the idle floor pages the Chromium benchmark
// measures too (e2e/bench/floors/idle-*.html). The display server's share is printed beside each,
// not counted: it is not the program's.
//   host_idle_bench
#include "tests/host/ProbeRun.h"
#include "tests/host/ProcessTree.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <thread>

using lexorb::test::ProbeRun;

namespace {

constexpr int sampleMilliseconds = 20000;
constexpr int settleMilliseconds = 3000;

nlohmann::json eval(std::string const& body)
{
    return { { "do", "eval" }, { "js", body } };
}

nlohmann::json wait(int milliseconds)
{
    return { { "do", "wait" }, { "ms", milliseconds } };
}

// The virtual display's server: the Xvfb process serving $DISPLAY, or none.
std::vector<long> displayServer()
{
    char const* display = std::getenv("DISPLAY");
    if (!display)
        return {};
    for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        std::getline(comm, command);
        if (command != "Xvfb")
            continue;
        std::ifstream cmdline(entry.path() / "cmdline");
        for (std::string argument; std::getline(cmdline, argument, '\0');)
            if (argument == display)
                return { std::stol(name) };
    }
    return {};
}

// The share of one core (percent) each process name used between two "cpu" samples, and in all.
struct Shares {
    double total { 0 };
    std::map<std::string, double> byName;
};

Shares sharesBetween(nlohmann::json const& before, nlohmann::json const& after, char const* group)
{
    std::map<long, long> ticksBefore;
    for (auto const& process : before[group])
        ticksBefore[process["pid"].get<long>()] = process["ticks"].get<long>();
    double seconds = after["seconds"].get<double>() - before["seconds"].get<double>();
    double ticksPerSecond = after["ticksPerSecond"].get<double>();
    Shares shares;
    for (auto const& process : after[group]) {
        long pid = process["pid"].get<long>();
        // A process started in between used all of its time in between.
        long used = process["ticks"].get<long>() - (ticksBefore.count(pid) ? ticksBefore[pid] : 0);
        double share = 100.0 * used / ticksPerSecond / seconds;
        shares.total += share;
        shares.byName[process["name"].get<std::string>()] += share;
    }
    return shares;
}

void printShares(char const* what, nlohmann::json const& before, nlohmann::json const& after, char const* target)
{
    if (!before.is_object() || !before.contains("processes") || !after.is_object() || !after.contains("processes")) {
        std::printf("%s: no figure (the probe did not report)\n", what);
        return;
    }
    auto program = sharesBetween(before, after, "processes");
    std::string detail;
    for (auto const& [name, share] : program.byName) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.1f%%", detail.empty() ? "" : ", ", name.c_str(), share);
        detail += part;
    }
    auto display = sharesBetween(before, after, "others");
    std::printf("%s: %.1f%% of one core (%s)%s; display server, not counted: %.1f%%\n", what, program.total, detail.c_str(),
        target, display.total);
}

double totalBetween(nlohmann::json const& before, nlohmann::json const& after)
{
    if (!before.is_object() || !before.contains("processes") || !after.is_object() || !after.contains("processes"))
        return 0;
    return sharesBetween(before, after, "processes").total;
}

// A bare WebKitGTK window showing one idle floor page, measured like the game: its processes' share
// after settling, over the same span. Prints the page's title (what the floor does) with its figure.
void measureFloor(std::filesystem::path const& page, std::vector<long> const& display)
{
    std::ifstream file(page);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr std::string_view titleOpen = "<title>idle floor: ";
    auto titleAt = text.find(titleOpen);
    auto titleEnd = text.find("</title>");
    std::string title = titleAt == std::string::npos || titleEnd == std::string::npos
        ? page.filename().string()
        : text.substr(titleAt + titleOpen.size(), titleEnd - titleAt - titleOpen.size());

    std::string home = ProbeRun::makeHome();
    auto floor = ProbeRun::start(nlohmann::json::array(), home, LEXORB_FLOOR_PATH, {}, "floor", { page.string() });
    // The window and its page come up within the settling time the game gets after its menu shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000 + settleMilliseconds));
    auto before = lexorb::test::cpuOfProcessTree(floor.rootPid(), display);
    std::this_thread::sleep_for(std::chrono::milliseconds(sampleMilliseconds));
    auto after = lexorb::test::cpuOfProcessTree(floor.rootPid(), display);
    floor.signal(SIGTERM);
    auto outcome = floor.finish();
    std::filesystem::remove_all(home);
    std::string what = "  floor, a bare WebKitGTK window with " + title;
    if (!outcome.errorText.empty() && outcome.errorText.find("cannot read") != std::string::npos)
        std::printf("%s: no figure (%s)\n", what.c_str(), outcome.errorText.c_str());
    else
        printShares(what.c_str(), before, after, "");
}

}

int main()
{
    std::vector<long> const display = displayServer();
    nlohmann::json const sample = { { "do", "cpu" }, { "also", display } };
    // Debug mode gives the level starter; it draws nothing of its own. `record` is the meta record to
    // start with, or empty for a new player's.
    auto menuSteps = [&](std::string const& record, std::string const& save = "", std::string const& atMenu = "") {
        std::string setUp = "localStorage.setItem('lexorb.debug', '1');";
        if (!record.empty())
            setUp += " localStorage.setItem('tarnel.vm.lexorb', " + nlohmann::json(record).dump() + ");";
        if (!save.empty())
            setUp += " localStorage.setItem('lexorb.save.v1', " + nlohmann::json(save).dump() + ");";
        return nlohmann::json::array({
            eval(setUp + " return true;"),
            { { "do", "load" }, { "uri", "lexorb://lexorb.localhost/" } },
            eval(R"(
while (!(globalThis.lexorb && lexorb.ui.screen === 'menu')) await new Promise((r) => setTimeout(r, 20));
)" + atMenu + R"(
return { reducedMotion: matchMedia('(prefers-reduced-motion: reduce)').matches };)"),
            wait(settleMilliseconds), sample, wait(sampleMilliseconds), sample,
        });
    };
    // Steps 4 and 6: the menu; 9 and 11: level 251 started and left alone.
    auto menuAndPuzzle = [&](std::string const& record, std::string const& save = "", std::string const& atMenu = "") {
        auto steps = menuSteps(record, save, atMenu);
        for (auto const& step : { eval("return Boolean(lexorb.start(250, '')) && lexorb.run !== null;"), wait(settleMilliseconds), sample,
                 wait(sampleMilliseconds), sample, nlohmann::json { { "do", "close" } } })
            steps.push_back(step);
        std::string home = ProbeRun::makeHome();
        auto played = ProbeRun::run(steps, home);
        std::filesystem::remove_all(home);
        if (played.exitStatus != 0 || played.result(7) != true) {
            std::fprintf(stderr, "the idle run failed (exit %d, level started: %s): %s\n", played.exitStatus,
                played.result(7).dump().c_str(), played.errorText.c_str());
            for (auto const& line : played.lines)
                std::fprintf(stderr, "  probe: %s\n", line.dump().substr(0, 300).c_str());
            std::exit(1);
        }
        return played;
    };
    auto played = menuAndPuzzle("");
    auto effectOff = menuAndPuzzle(R"({"v":1,"fx":"off"})");
    // The music Off too, so that nothing sounds and the audio output rests.
    auto silent = menuAndPuzzle(R"({"v":1,"fx":"off"})", R"({"v":1,"settings":{"music":false}})");
    // The effect's overlay drawn on every display frame, as it was before it was drawn every 50 ms.
    auto everyFrame = menuAndPuzzle("", "", "lexorbMeta.effect.drawEvery(0);");

    // The menu again, with the desktop's animations off.
    auto stillSteps = menuSteps("");
    stillSteps.push_back({ { "do", "close" } });
    std::string stillHome = ProbeRun::makeHome();
    std::filesystem::create_directories(stillHome + "/config/gtk-4.0");
    std::ofstream(stillHome + "/config/gtk-4.0/settings.ini") << "[Settings]\ngtk-enable-animations=false\n";
    auto still = ProbeRun::run(stillSteps, stillHome);
    std::filesystem::remove_all(stillHome);

    std::printf("idle processor use of the host's processes over %d s (after %d s to settle), share of one core:\n",
        sampleMilliseconds / 1000, settleMilliseconds / 1000);
    printShares("  at the menu", played.result(4), played.result(6), "  (target: <= 10%)");
    printShares("  in a puzzle, nothing moving", played.result(9), played.result(11), "  (target: <= 3%)");
    printShares("  the same with the season effect Off: at the menu", effectOff.result(4), effectOff.result(6), "");
    printShares("    in a puzzle, nothing moving", effectOff.result(9), effectOff.result(11), "");
    printShares("    in a puzzle, nothing moving, the music Off too", silent.result(9), silent.result(11), "");
    printShares("  the effect's overlay drawn on every frame: at the menu", everyFrame.result(4), everyFrame.result(6), "");
    printShares("    in a puzzle, nothing moving", everyFrame.result(9), everyFrame.result(11), "");
    auto ratio = [](auto const& run, std::size_t from, auto const& off) {
        double without = totalBetween(off.result(from), off.result(from + 2));
        return without > 0 ? totalBetween(run.result(from), run.result(from + 2)) / without : 0.0;
    };
    std::printf("  with the season effect on, beside it Off: at the menu %.2fx, in a puzzle %.2fx (drawn every 50 ms); "
                "%.2fx and %.2fx drawn on every frame (target: <= 2.0x)\n",
        ratio(played, 4, effectOff), ratio(played, 9, effectOff), ratio(everyFrame, 4, effectOff), ratio(everyFrame, 9, effectOff));
    bool stillHonoured = still.exitStatus == 0 && still.result(2).value("reducedMotion", false);
    if (stillHonoured) {
        printShares("  at the menu with reduced motion (title tiles still, no effect)", still.result(4), still.result(6), "");
    } else {
        std::printf("  at the menu with reduced motion: no figure (exit %d, the page saw reduced motion: %s)\n", still.exitStatus,
            still.result(2).dump().c_str());
    }
    double menu = totalBetween(effectOff.result(4), effectOff.result(6));
    double puzzle = totalBetween(effectOff.result(9), effectOff.result(11));
    std::printf("  the menu's bobbing title tiles: %.1f%% (menu minus puzzle, effect Off)", menu - puzzle);
    if (stillHonoured)
        std::printf(", %.1f%% (menu with the effect Off minus menu with reduced motion)", menu - totalBetween(still.result(4), still.result(6)));
    std::printf("\n");

    for (char const* name : { "idle-loop", "idle-bobbing", "idle-effect", "idle-sprites" })
        measureFloor(std::filesystem::path(LEXORB_IDLE_FLOORS_DIR) / (std::string(name) + ".html"), display);
}
