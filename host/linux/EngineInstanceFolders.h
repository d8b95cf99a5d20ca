// EngineInstanceFolders: the web engine's sandbox leaves a folder per start, ".flatpak/webkit-PID-N"
// under the user's runtime folder, and never removes it. Where there is no XDG_RUNTIME_DIR, GLib
// falls back to the cache folder, which is never emptied: a folder more for every start. The program
// removes those of processes that are gone when it starts, and its own when it ends.
#pragma once

#include <filesystem>
#include <functional>

namespace lexorb {

// Removes the folders ".flatpak/webkit-PID-N" under `runtimeFolder` for which `removable(PID)` holds;
// any other name is left alone. Errors are ignored: these are leftovers, nothing depends on them.
void removeEngineInstanceFolders(std::filesystem::path const& runtimeFolder, std::function<bool(long pid)> const& removable);

// The process `pid` no longer exists.
bool processGone(long pid);

}
