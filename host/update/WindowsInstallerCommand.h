// WindowsInstallerCommand: how the update service on Windows starts a verified installer through the
// shell — a setup program (.exe) with its own switches, or a Windows Installer package (.msi) through
// the system's msiexec — and what the shell's refusals mean. Plain functions, so they are tested on
// every system; the shell call itself is in host/windows/.
#pragma once

#include "host/UpdateSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

enum class InstallerKind { SetupProgram, Package };

// By the file name's extension, in any case: ".exe" or ".msi"; none for anything else.
std::optional<InstallerKind> installerKindOf(std::string_view fileName);

struct ShellCommand {
    std::string file;         // what the shell opens
    std::string parameters;   // its command line, quoted as the program reads it
};

struct InstallerStart {
    InstallerKind kind { InstallerKind::SetupProgram };
    std::string installerPath;
    InstallMode mode { InstallMode::Passive };
    bool restart { false };                      // start the game again after installing
    std::vector<std::string> programArguments;   // the game's start arguments, its path excluded
    std::string systemFolder;                    // where msiexec.exe is ("C:\\Windows\\System32")
};

ShellCommand installerCommand(InstallerStart const&);

// One argument as the C runtime's command-line reader takes it back: quoted when it holds a space,
// tab or quote (or is empty), with backslashes before a quote doubled.
std::string quotedArgument(std::string_view);

// The message for a shell start that failed with `code` (ShellExecute's result, 32 or less).
std::string shellStartError(std::intptr_t code);

}
