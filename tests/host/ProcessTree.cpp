// What the test programs read about a tree of processes; see ProcessTree.h.
#include "tests/host/ProcessTree.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace lexorb::test {

namespace {

// Kilobytes of one "Name:   1234 kB" line of a /proc file, or 0.
long procKilobytes(std::string const& path, std::string const& name)
{
    // A file that cannot be opened gives no lines, so a process that has ended counts as 0 rather
    // than as an error.
    std::ifstream in(path);
    // The colon belongs to the match, so "Pss" takes "Pss:" and not "Pss_Anon:". std::stol skips
    // the padding and stops at the unit: "VmRSS:   1234 kB" gives 1234.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::stol(line.substr(name.size() + 1));
    return 0;
}

// The fields of /proc/<pid>/stat after the command name (state, parent, …), or empty when it is gone.
std::istringstream statFields(std::filesystem::path const& folder)
{
    std::ifstream stat(folder / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // A command name may itself hold spaces and parentheses, so the last ')' is the one that ends
    // it. From "42 (a) b) S 7 ..." the text after ") " is "S 7 ...", which splits at blanks
    // without surprises.
    auto close = text.rfind(')');
    return std::istringstream(close == std::string::npos ? std::string {} : text.substr(close + 2));
}

// Processor time a process has used so far (user and system), in clock ticks, or -1 when it is gone.
long cpuTicks(long pid)
{
    std::istringstream rest = statFields("/proc/" + std::to_string(pid));
    // State, then fields 4 to 13, then utime and stime (fields 14 and 15).
    std::string field;
    // Eleven words are passed over: the state (field 3) and the ten fields 4 to 13. For a process
    // that is gone the stream is empty, the loop stops at once and the read below fails.
    for (int skipped = 0; skipped < 11 && rest >> field; ++skipped) { }
    long user = 0, system = 0;
    if (!(rest >> user >> system))
        return -1;
    return user + system;
}

}

std::string processName(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string command;
    std::getline(comm, command);
    return command;
}

std::vector<long> processTree(long root)
{
    // One pass over /proc notes each process's parent; the tree is worked out afterwards from this
    // snapshot alone.
    std::map<long, long> parents;
    for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        // Only folders named by digits alone are processes; "self" or "meminfo" is passed over,
        // and std::stol below relies on that.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::istringstream rest = statFields(entry.path());
        char state;
        long parent = 0;
        if (rest >> state >> parent)
            parents[std::stol(name)] = parent;
    }
    std::vector<long> found;
    // Each process climbs its parent links until it meets `root`. With root 100, a process 120
    // under 110 under 100 goes 120, 110, 100 and is kept. A parent that is not in the snapshot
    // reads as 0 and ends the climb, as does process 1, so a root of 1 or less finds nothing. The
    // result is in ascending order of pid.
    for (auto const& [pid, parent] : parents) {
        bool ours = false;
        for (long at = pid; at > 1 && !ours; at = parents.count(at) ? parents[at] : 0)
            ours = at == root;
        if (ours)
            found.push_back(pid);
    }
    return found;
}

nlohmann::json memoryOfProcessTree(long root)
{
    nlohmann::json processes = nlohmann::json::array();
    long rss = 0, pss = 0;
    // A process that ends during this loop stays in the list with zeros. The resident sum counts a
    // page shared by several processes once for each of them; the proportional sum divides it
    // among them.
    for (long pid : processTree(root)) {
        std::string folder = "/proc/" + std::to_string(pid);
        long processRss = procKilobytes(folder + "/status", "VmRSS");
        long processPss = procKilobytes(folder + "/smaps_rollup", "Pss");
        processes.push_back({ { "name", processName(pid) }, { "rssKiB", processRss }, { "pssKiB", processPss } });
        rss += processRss;
        pss += processPss;
    }
    return { { "rssKiB", rss }, { "pssKiB", pss }, { "processes", processes } };
}

nlohmann::json cpuOfProcessTree(long root, std::vector<long> const& others)
{
    // Processes that are gone are left out, so the list can be shorter than `pids`, and two
    // samples have to be matched by pid and not by position.
    auto sample = [](std::vector<long> const& pids) {
        nlohmann::json processes = nlohmann::json::array();
        for (long pid : pids)
            if (long ticks = cpuTicks(pid); ticks >= 0)
                processes.push_back({ { "pid", pid }, { "name", processName(pid) }, { "ticks", ticks } });
        return processes;
    };
    timespec now {};
    // The monotonic clock does not jump when the system time is set. Between two samples, 50 more
    // ticks at 100 ticks per second over 2 seconds make 0.5 / 2, a quarter of a core.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return { { "seconds", static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 },
        { "ticksPerSecond", sysconf(_SC_CLK_TCK) }, { "processes", sample(processTree(root)) }, { "others", sample(others) } };
}

}
