// The Windows installers' command lines for each install mode, with and without the restart, and
// the shell's refusals.
#include "host/update/WindowsInstallerCommand.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Each row fixes one mix of installer kind, mode and restart, and is checked for both the program
// to start and its exact parameter text, since the order and spacing of switches count as well.
TEST(WindowsInstallerCommand, SetupProgramAndPackageLines)
{
    // One argument without a space and one with, so a row shows both outcomes: `--level` stays
    // bare and `two words` gets quotes.
    std::vector<std::string> const arguments { "--level", "two words" };
    std::string const setup = "C:\\Users\\Ann\\AppData\\Local\\Temp\\lexorb\\lexorb-0.2.5-setup.exe";
    // The space in this path is deliberate: the package path travels inside the parameters, after
    // `/i`, and would split in two without its quotes.
    std::string const package = "C:\\Users\\Ann Lee\\Temp\\lexorb-0.2.5.msi";
    struct Case {
        InstallerKind kind;
        InstallMode mode;
        bool restart;
        // Null stands for the setup program's own path, which goes back unquoted as the file to
        // start; package rows name msiexec instead.
        char const* file;
        // A restart adds the program's arguments. The setup program takes them after `/ARGS` as
        // they are, but a package takes them as one quoted property value, so inner quotes are
        // doubled: `--level "two words"` becomes `"--level ""two words"""`.
        char const* parameters;
    } const cases[] = {
        { InstallerKind::SetupProgram, InstallMode::Passive, false, nullptr, "/P /UPDATE" },
        { InstallerKind::SetupProgram, InstallMode::Quiet, false, nullptr, "/S /UPDATE" },
        { InstallerKind::SetupProgram, InstallMode::BasicInterface, false, nullptr, "/UPDATE" },
        { InstallerKind::SetupProgram, InstallMode::Passive, true, nullptr, "/P /UPDATE /R /ARGS --level \"two words\"" },
        { InstallerKind::SetupProgram, InstallMode::Quiet, true, nullptr, "/S /UPDATE /R /ARGS --level \"two words\"" },
        { InstallerKind::SetupProgram, InstallMode::BasicInterface, true, nullptr, "/UPDATE /ARGS --level \"two words\"" },
        { InstallerKind::Package, InstallMode::Passive, false, "C:\\Windows\\System32\\msiexec.exe",
            "/i \"C:\\Users\\Ann Lee\\Temp\\lexorb-0.2.5.msi\" /passive /promptrestart" },
        { InstallerKind::Package, InstallMode::Quiet, false, "C:\\Windows\\System32\\msiexec.exe",
            "/i \"C:\\Users\\Ann Lee\\Temp\\lexorb-0.2.5.msi\" /quiet /promptrestart" },
        { InstallerKind::Package, InstallMode::BasicInterface, false, "C:\\Windows\\System32\\msiexec.exe",
            "/i \"C:\\Users\\Ann Lee\\Temp\\lexorb-0.2.5.msi\" /qb+ /promptrestart" },
        { InstallerKind::Package, InstallMode::Passive, true, "C:\\Windows\\System32\\msiexec.exe",
            "/i \"C:\\Users\\Ann Lee\\Temp\\lexorb-0.2.5.msi\" /passive /promptrestart AUTOLAUNCHAPP=True "
            "LAUNCHAPPARGS=\"--level \"\"two words\"\"\"" },
        { InstallerKind::Package, InstallMode::BasicInterface, true, "C:\\Windows\\System32\\msiexec.exe",
            "/i \"C:\\Users\\Ann Lee\\Temp\\lexorb-0.2.5.msi\" /qb+ /promptrestart AUTOLAUNCHAPP=True "
            "LAUNCHAPPARGS=\"--level \"\"two words\"\"\"" },
    };
    for (auto const& test : cases) {
        bool isSetup = test.kind == InstallerKind::SetupProgram;
        // The system folder is passed in, so the expected msiexec path doesn't depend on the
        // machine running the test.
        auto command = installerCommand({ .kind = test.kind, .installerPath = isSetup ? setup : package, .mode = test.mode,
            .restart = test.restart, .programArguments = arguments, .systemFolder = "C:\\Windows\\System32" });
        EXPECT_EQ(command.file, test.file ? test.file : setup) << test.parameters;
        EXPECT_EQ(command.parameters, test.parameters);
    }
}

// Backslashes are plain text unless a quote follows them. In the last row two backslashes stand
// before a quote, so they double to four and a fifth escapes the quote. A closing quote counts
// too, so `C:\my path\` ends in two backslashes once quoted, while `C:\path\` needs no quotes and
// stays as it is.
TEST(WindowsInstallerCommand, ArgumentsComeBackAsGiven)
{
    struct Case {
        char const* argument;
        char const* quoted;
    } const cases[] = {
        { "plain", "plain" },
        { "", "\"\"" },
        { "two words", "\"two words\"" },
        { "say \"hi\"", "\"say \\\"hi\\\"\"" },
        { "C:\\path\\", "C:\\path\\" },
        { "C:\\my path\\", "\"C:\\my path\\\\\"" },
        { "a\\\\\"b", "\"a\\\\\\\\\\\"b\"" },
    };
    for (auto const& test : cases)
        EXPECT_EQ(quotedArgument(test.argument), test.quoted) << test.argument;
}

TEST(WindowsInstallerCommand, KindsAndShellErrors)
{
    EXPECT_EQ(installerKindOf("lexorb-0.2.5-setup.exe"), InstallerKind::SetupProgram);
    EXPECT_EQ(installerKindOf("LEXORB.MSI"), InstallerKind::Package);
    EXPECT_EQ(installerKindOf("lexorb.zip"), std::nullopt);
    // The letters alone don't make a kind: without a dot before them there is no extension.
    EXPECT_EQ(installerKindOf("exe"), std::nullopt);

    struct Case {
        // The shell reports a failed start as a number of 32 or less in a pointer-sized result,
        // hence the type.
        std::intptr_t code;
        // Only a part of the message, looked for anywhere in it, so the wording around it may
        // change freely.
        char const* cause;
    } const cases[] = {
        { 0, "out of memory or resources" },
        { 8, "out of memory or resources" },
        { 26, "sharing violation" },
        { 31, "no application is associated" },
        { 27, "no application is associated" },
        { 29, "DDE transaction failed" },
        { 32, "library it needs was not found" },
        { 2, "refused it with error 2" },
    };
    for (auto const& test : cases)
        EXPECT_NE(shellStartError(test.code).find(test.cause), std::string::npos) << test.code << ": " << shellStartError(test.code);
}

}
}
