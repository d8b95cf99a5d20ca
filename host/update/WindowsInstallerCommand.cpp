// Installer command lines and shell errors on Windows; see WindowsInstallerCommand.h.
#include "host/update/WindowsInstallerCommand.h"

#include <algorithm>
#include <cctype>

namespace lexorb {

namespace {

// The size test guards the subtraction, which would otherwise reach before the start of a short
// text. The casts matter because tolower is undefined for negative char values.
bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// Adds the argument exactly as given, with a space only between arguments; quoting is up to the
// caller.
void append(std::string& line, std::string_view argument)
{
    if (!line.empty())
        line += ' ';
    line += argument;
}

// A Windows Installer property value: inside its double quotes a quote is written twice.
std::string propertyValue(std::vector<std::string> const& arguments)
{
    // Two layers of quoting: each argument is first quoted for the program that will read it, then
    // the quotes in the joined text are doubled for the property. The arguments [a b] and [c] join
    // to "a b" c and end as """a b"" c". No arguments give "".
    std::string joined;
    for (auto const& argument : arguments) {
        if (!joined.empty())
            joined += ' ';
        joined += quotedArgument(argument);
    }
    std::string value = "\"";
    for (char c : joined)
        value += c == '"' ? std::string("\"\"") : std::string(1, c);
    return value + "\"";
}

}

std::optional<InstallerKind> installerKindOf(std::string_view fileName)
{
    if (endsWithNoCase(fileName, ".exe"))
        return InstallerKind::SetupProgram;
    if (endsWithNoCase(fileName, ".msi"))
        return InstallerKind::Package;
    return std::nullopt;
}

std::string quotedArgument(std::string_view argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    // Backslashes are counted, not written, until the next character shows whether they stand
    // before a quote. One backslash and a quote become three backslashes and a quote: 1 * 2 + 1.
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote (the argument's own or the closing one).
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

ShellCommand installerCommand(InstallerStart const& start)
{
    ShellCommand command;
    if (start.kind == InstallerKind::SetupProgram) {
        command.file = start.installerPath;
        if (start.mode == InstallMode::Passive)
            append(command.parameters, "/P");
        else if (start.mode == InstallMode::Quiet)
            append(command.parameters, "/S");
        append(command.parameters, "/UPDATE");
        // The game's arguments follow /ARGS directly, so the installer's own switches are all
        // added before it. With BasicInterface, /R is left out but the arguments are still passed.
        if (start.restart) {
            if (start.mode != InstallMode::BasicInterface)
                append(command.parameters, "/R");
            append(command.parameters, "/ARGS");
            for (auto const& argument : start.programArguments)
                append(command.parameters, quotedArgument(argument));
        }
        return command;
    }

    // The full path keeps the shell from searching for msiexec by name. systemFolder must
    // therefore be filled for a package; a setup program does not use it.
    command.file = start.systemFolder + "\\msiexec.exe";
    append(command.parameters, "/i");
    append(command.parameters, quotedArgument(start.installerPath));
    append(command.parameters, start.mode == InstallMode::Passive ? "/passive" : start.mode == InstallMode::Quiet ? "/quiet" : "/qb+");
    append(command.parameters, "/promptrestart");
    if (start.restart) {
        append(command.parameters, "AUTOLAUNCHAPP=True");
        // Only the value is wrapped in quotes, not the property name. Using quotedArgument on the
        // whole would escape inner quotes with backslashes instead of doubling them.
        append(command.parameters, "LAUNCHAPPARGS=" + propertyValue(start.programArguments));
    }
    return command;
}

// Codes without a case of their own keep their number in the message: 5 gives "the shell refused
// it with error 5".
std::string shellStartError(std::intptr_t code)
{
    std::string cause;
    switch (code) {
    case 0:
    case 8:   // SE_ERR_OOM
        cause = "the system is out of memory or resources";
        break;
    case 26:   // SE_ERR_SHARE
        cause = "a sharing violation occurred";
        break;
    case 27:   // SE_ERR_ASSOCINCOMPLETE
    case 31:   // SE_ERR_NOASSOC
        cause = "no application is associated with the installer";
        break;
    case 28:   // SE_ERR_DDETIMEOUT
    case 29:   // SE_ERR_DDEFAIL
    case 30:   // SE_ERR_DDEBUSY
        cause = "the DDE transaction failed";
        break;
    case 32:   // SE_ERR_DLLNOTFOUND
        cause = "a library it needs was not found";
        break;
    default:
        cause = "the shell refused it with error " + std::to_string(code);
    }
    return "could not start the installer: " + cause;
}

}
