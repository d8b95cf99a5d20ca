// Installation: how this copy of the program came to be here, and how it hands over to the
// installer of a newer release. Only a program put in place by its own installer replaces itself:
// one run from a build folder never does, so a developer's build never offers an update.
#pragma once

#include "base/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lexorb {

struct Installation {
    std::filesystem::path program;   // the installed program
    std::filesystem::path prefix;    // the folder it was installed under (~/.local)
    std::string version;             // as the installer wrote it
};

// The installation of the program at `program` (this process's own executable by default): the
// installer puts it at <prefix>/lib/lexorb/lexorb beside the file "installed-version".
Result<Installation> findInstallation(std::filesystem::path const& program);
Result<Installation> findOwnInstallation();

// A Debian package (or another system package) puts this file beside the program; such a copy is
// updated by the system's package manager, never by itself. Its first line names the packager.
inline constexpr char packagedMarker[] = "packaged-by";

// What a copy started after a failed hand-over finds in its environment: the version that failed,
// the installer's exit status and the last line it wrote to its error stream.
inline constexpr char failedUpdateVariable[] = "LEXORB_UPDATE_FAILED";
inline constexpr char failedUpdateStatusVariable[] = "LEXORB_UPDATE_FAILED_STATUS";
inline constexpr char failedUpdateErrorVariable[] = "LEXORB_UPDATE_FAILED_ERROR";

struct FailedUpdate {
    std::string version;
    std::string reason;   // for the player: "its installer did not finish (status 1: no room left)"
};

// The failure handed on by the copy that ran before this one, read through `lookup` (getenv in the
// program), or none. The installer's words are outside text: only a short line of printable
// characters of it is kept.
std::optional<FailedUpdate> failedUpdateFrom(std::function<char const*(char const*)> const& lookup);

// Starts the verified installer `installer`, alone in the private folder `folder`, detached and in a
// session of its own, as an update of `installation` to `version`: it waits for process `waitFor` to
// exit, replaces the program, removes the folder and starts the program again with `arguments`. When
// the installer fails instead, the folder is removed all the same and the program as it was starts
// again with `arguments`, told through failedUpdateVariable not to try `version` again, and why
// (failedUpdateStatusVariable, failedUpdateErrorVariable).
// On success the started process owns the folder; on failure the caller still does.
Result<Ok> startInstaller(Installation const&, std::filesystem::path const& installer, std::filesystem::path const& folder,
    std::string const& version, int waitFor, std::vector<std::string> const& arguments);

}
