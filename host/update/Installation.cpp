// Finding the installation and starting an update's installer; see Installation.h.
#include "host/update/Installation.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

extern char** environ;

namespace lexorb {

namespace {

std::string systemError(int number) { return std::strerror(number); }

// Printable ASCII only, at most `limit` bytes: the line comes from whatever the installer printed and
// ends up on the page. Other bytes become '?', so a line in another script still shows its shape.
std::string printableLine(std::string_view text, std::size_t limit)
{
    std::string line;
    for (unsigned char byte : text) {
        if (line.size() == limit)
            break;
        if (byte == '\n' || byte == '\r')
            break;
        line += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

}

std::optional<FailedUpdate> failedUpdateFrom(std::function<char const*(char const*)> const& lookup)
{
    char const* version = lookup(failedUpdateVariable);
    if (!version || !*version)
        return std::nullopt;
    std::string status = printableLine(lookup(failedUpdateStatusVariable) ? lookup(failedUpdateStatusVariable) : "", 8);
    std::string error = printableLine(lookup(failedUpdateErrorVariable) ? lookup(failedUpdateErrorVariable) : "", 200);
    std::string detail = status.empty() ? error : "status " + status + (error.empty() ? "" : ": " + error);
    return FailedUpdate { printableLine(version, 40), "its installer did not finish" + (detail.empty() ? "" : " (" + detail + ")") };
}

Result<Installation> findInstallation(std::filesystem::path const& program)
{
    std::filesystem::path lib = program.parent_path();
    if (std::ifstream packaged(lib / packagedMarker); packaged) {
        std::string packager;
        std::getline(packaged, packager);
        return Error { "lexorb was installed by " + (packager.empty() ? std::string("a system package") : packager)
            + ", so it does not update itself: the system's package manager updates it" };
    }
    std::ifstream marker(lib / "installed-version");
    std::string version;
    if (program.filename() != "lexorb" || lib.filename() != "lexorb" || lib.parent_path().filename() != "lib" || !marker
        || !std::getline(marker, version) || version.empty())
        return Error { "lexorb was not installed by its installer (it runs from " + program.string() + "), so it does not update itself" };
    return Installation { program, lib.parent_path().parent_path(), version };
}

Result<Installation> findOwnInstallation()
{
    std::error_code error;
    // Linux shows a running executable whose file has been removed with " (deleted)" after its
    // path. Such a path fails the file-name test in findInstallation and gives an error.
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return Error { "cannot tell where this program runs from: " + error.message() };
    return findInstallation(program);
}

namespace {

// Runs the installer and, when it fails, puts the old program back on screen with its exit status
// and the last line it wrote to its error stream. That stream goes to a file of its own (mktemp: no
// name another user could lay a link at), since the installer removes the download's folder as it
// ends. The paths come in as arguments, never as part of the script's text.
constexpr char handOverScript[] = R"(installer=$1 folder=$2 pid=$3 prefix=$4 program=$5 version=$6
shift 6
errors=$(mktemp "${TMPDIR:-/tmp}/lexorb-installer-errors.XXXXXX" 2>/dev/null) || errors=
/bin/sh "$installer" --quiet --noprogress --nox11 -- --prefix "$prefix" --remove "$folder" --wait-pid "$pid" --restart -- "$@" \
    2>"${errors:-/dev/null}"
status=$?
line=
if [ -n "$errors" ]; then
    line=$(grep -v '^[[:space:]]*$' "$errors" | tail -n 1 | head -c 1000)
    rm -f "$errors"
fi
[ "$status" -eq 0 ] && exit 0
rm -rf "$folder"
tries=0
while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 600 ]; do tries=$((tries + 1)); sleep 0.1; done
cd "$HOME" 2>/dev/null || cd /
LEXORB_UPDATE_FAILED=$version LEXORB_UPDATE_FAILED_STATUS=$status LEXORB_UPDATE_FAILED_ERROR=$line exec "$program" "$@"
)";

}

Result<Ok> startInstaller(Installation const& installation, std::filesystem::path const& installer, std::filesystem::path const& folder,
    std::string const& version, int waitFor, std::vector<std::string> const& arguments)
{
    std::vector<std::string> command { "/bin/sh", "-c", handOverScript, "lexorb-update", installer.string(), folder.string(),
        std::to_string(waitFor), installation.prefix.string(), installation.program.string(), version };
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    // A failure reported to this copy is not handed on: the next one learns only of its own.
    auto reportsFailure = [](std::string_view variable) {
        for (std::string_view name : { failedUpdateVariable, failedUpdateStatusVariable, failedUpdateErrorVariable })
            if (variable.starts_with(name) && variable.substr(name.size()).starts_with('='))
                return true;
        return false;
    };
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
        if (!reportsFailure(*variable))
            environment.push_back(*variable);
    environment.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    for (int descriptor : { 0, 1, 2 })
        posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t child = 0;
    int started = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (started != 0)
        return Error { "cannot start the installer: " + systemError(started) };
    return Ok {};
}

}
