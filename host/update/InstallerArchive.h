// InstallerArchive: the Windows installer inside a verified release. A release is either the
// installer itself (a setup program or a Windows Installer package) or a zip archive that holds it;
// which one it is comes from the download address's file name, or from the bytes when the name says
// nothing. Plain code, so it is tested on every system; writing and starting the installer is in
// host/windows/.
#pragma once

#include "base/Result.h"
#include "host/update/WindowsInstallerCommand.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

struct InstallerFile {
    std::string fileName;   // a bare file name, safe to put in a folder of our own
    InstallerKind kind { InstallerKind::SetupProgram };
    std::vector<std::uint8_t> bytes;
};

// Installers are far smaller than this; a larger entry is a broken or hostile archive.
inline constexpr std::uint64_t largestInstallerBytes = 512ull * 1024 * 1024;

// The installer of `release`, downloaded from `releaseUrl`. An archive gives its first entry whose
// name ends in ".exe" or ".msi"; the entry's folders are never used, only its bare name.
Result<InstallerFile> installerFromRelease(std::span<std::uint8_t const> release, std::string_view releaseUrl,
    std::uint64_t largestBytes = largestInstallerBytes);

}
