// What the test programs read about a tree of processes from /proc: the processes under one, their
// memory and their processor time. Linux only, like the host's tests.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace lexorb::test {

// The command name of a process (/proc/<pid>/comm), or empty when it is gone.
std::string processName(long pid);

// The process `root` and every process started under it (the web engine's processes, inside their
// sandbox too).
std::vector<long> processTree(long root);

// Resident and proportional memory of the processes under `root`, it included.
nlohmann::json memoryOfProcessTree(long root);

// Processor time so far of the processes under `root` (it included) and of the processes `others`
// names (the display server, say), with the monotonic clock beside it, so that two samples give the
// share of a core each used in between: {"seconds", "ticksPerSecond", "processes", "others"}, each
// process as {"pid", "name", "ticks"}.
nlohmann::json cpuOfProcessTree(long root, std::vector<long> const& others);

}
