// Installation: how this copy of the program came to be here, and how it hands over to the
// installer of a newer release. Only a program put in place by its own installer replaces itself:
// one run from a build folder never does, so a developer's build never offers an update.
#pragma once

#include "base/Result.h"

#include <cstdint>
#include <filesystem>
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

// Writes the verified release into a new private temporary folder and starts it detached, in a
// session of its own, as an update of `installation`: it waits for process `waitFor` to exit,
// replaces the program, removes the temporary folder and starts the program again with `arguments`.
// On failure nothing is left behind.
Result<Ok> startInstaller(Installation const&, std::span<std::uint8_t const> release, int waitFor,
    std::vector<std::string> const& arguments);

}
