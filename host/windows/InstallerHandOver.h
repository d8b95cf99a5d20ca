// Handing a verified release over to its Windows installer: the installer is taken from the release
// (it may come in a zip archive), written into a new private folder under the user's temporary
// folder and started through the shell. The caller exits as soon as this succeeds.
#pragma once

#include "base/Result.h"
#include "host/UpdateSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

Result<Ok> handOverToInstaller(std::span<std::uint8_t const> release, std::string_view releaseUrl, InstallMode,
    bool restart, std::vector<std::string> const& programArguments);

}
