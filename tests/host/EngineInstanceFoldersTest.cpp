// Removing the web engine's per-start sandbox folders: only "webkit-PID-N" folders of processes the
// caller names, nothing else under the folder.
#include "host/linux/EngineInstanceFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>

namespace lexorb {
namespace {

namespace fs = std::filesystem;

// Fills a runtime folder with names close to the engine's pattern, runs the removal for process 41
// and compares what is left. Just webkit-41-1 and webkit-41-4 go: they are real folders, name that
// process and end in a plain number. Wrong names, other processes, a file and a link all stay.
TEST(EngineInstanceFolders, OnlyTheEnginesFoldersOfTheNamedProcessesGo)
{
    std::string name = (fs::temp_directory_path() / "lexorb-instances-test-XXXXXX").string();
    // mkdtemp writes the unique ending over the X characters, so it needs the string's own
    // writable buffer.
    fs::path runtime = mkdtemp(name.data());
    fs::path flatpak = runtime / ".flatpak";
    for (char const* folder : { "webkit-41-1", "webkit-41-4", "webkit-42-2", "webkit-x-1", "webkit-41", "webkit--3", "webkit-41-", "webkit-41-2b",
             "org.example.App-41-1", "1234567890" })
        fs::create_directories(flatpak / folder);
    std::ofstream(flatpak / "webkit-41-9") << "a file, not a folder";
    fs::create_directories(runtime / "elsewhere");
    // A link with a matching name that leads outside .flatpak: both it and its target must
    // survive.
    fs::create_directory_symlink(runtime / "elsewhere", flatpak / "webkit-41-7");

    removeEngineInstanceFolders(runtime, [](long pid) { return pid == 41; });

    std::set<std::string> left;
    for (auto const& entry : fs::directory_iterator(flatpak))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string> { "webkit-42-2", "webkit-x-1", "webkit-41", "webkit--3", "webkit-41-", "webkit-41-2b",
                        "org.example.App-41-1", "1234567890", "webkit-41-9", "webkit-41-7" }));
    EXPECT_TRUE(fs::exists(runtime / "elsewhere"));

    // No .flatpak folder at all is no error.
    removeEngineInstanceFolders(runtime / "missing", [](long) { return true; });
    // The test's own process is running, so it must not count as gone.
    EXPECT_FALSE(processGone(getpid()));
    fs::remove_all(runtime);
}

}
}
