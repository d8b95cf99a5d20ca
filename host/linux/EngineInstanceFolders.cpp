// Removing the web engine's sandbox leftovers; see EngineInstanceFolders.h.
#include "host/linux/EngineInstanceFolders.h"

#include <signal.h>

#include <cerrno>
#include <string>

namespace lexorb {

namespace {

// The PID of "webkit-PID-N", or none for any other name.
long instancePid(std::string const& name)
{
    constexpr std::string_view prefix = "webkit-";
    if (!name.starts_with(prefix))
        return -1;
    std::size_t dash = name.find('-', prefix.size());
    // Both numbers must be present, and at most 9 digits keep the PID within a 32-bit long, so
    // stol cannot overflow. For "webkit-1234-5" the dash is at 11, and 11 - 7 leaves the 4 digits
    // of 1234.
    if (dash == std::string::npos || dash == prefix.size() || dash + 1 == name.size() || dash - prefix.size() > 9)
        return -1;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (i != dash && (name[i] < '0' || name[i] > '9'))
            return -1;
    return std::stol(name.substr(prefix.size(), dash - prefix.size()));
}

}

void removeEngineInstanceFolders(std::filesystem::path const& runtimeFolder, std::function<bool(long pid)> const& removable)
{
    std::error_code error;
    std::filesystem::path folder = runtimeFolder / ".flatpak";
    // A missing folder sets `error` at once and the loop never runs.
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        long pid = instancePid(it->path().filename().string());
        // is_directory follows links, so the symlink test comes first to leave links alone.
        if (pid > 0 && !it->is_symlink(error) && it->is_directory(error) && removable(pid)) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }
}

bool processGone(long pid)
{
    // Signal 0 only tests for existence. EPERM means the process lives under another user, so
    // ESRCH alone counts as gone.
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}
