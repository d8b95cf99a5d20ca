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

}

// The layout is checked from the file upwards: /home/u/.local/lib/lexorb/lexorb has the right file
// name, folder and "lib" above it, so its prefix is /home/u/.local. The path is compared as text
// and no links are resolved here, so the caller passes a path that is already resolved.
Result<Installation> findInstallation(std::filesystem::path const& program)
{
    std::filesystem::path lib = program.parent_path();
    std::ifstream marker(lib / "installed-version");
    std::string version;
    // A marker that cannot be opened, or whose first line is empty, counts as no installation.
    // Only that first line becomes the version.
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

Result<Ok> startInstaller(Installation const& installation, std::span<std::uint8_t const> release, int waitFor,
    std::vector<std::string> const& arguments)
{
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "lexorb-update-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself and makes the folder for this user only.
    // The path is therefore usable only after this call.
    if (!mkdtemp(folderTemplate.data()))
        return Error { "cannot make a temporary folder for the installer: " + systemError(errno) };
    std::filesystem::path folder = folderTemplate;
    // Every failure from here on goes through this, so the folder goes away with whatever was
    // written into it. The error_code form keeps a failed removal from throwing and hiding the
    // real message.
    auto giveUp = [&](std::string message) -> Result<Ok> {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return Error { std::move(message) };
    };

    std::filesystem::path installer = folder / "lexorb-update.run";
    int file = open(installer.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (file < 0)
        return giveUp("cannot write the installer: " + systemError(errno));
    std::size_t written = 0;
    // write may take fewer bytes than offered, so the loop goes on from what has been written; a
    // call interrupted by a signal is simply repeated.
    while (written < release.size()) {
        ssize_t now = write(file, release.data() + written, release.size() - written);
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0) {
            // close may change errno, so the number is kept first.
            int number = errno;
            close(file);
            return giveUp("cannot write the installer: " + systemError(number));
        }
        written += static_cast<std::size_t>(now);
    }
    // Some file systems report a failed write only at close, so an installer counts as written
    // only after this succeeds.
    if (close(file) != 0)
        return giveUp("cannot write the installer: " + systemError(errno));

    // The archive's own options, then "--" and the installer script's: the update's place and its
    // hand-over, then "--" and the program's arguments for its new start.
    std::vector<std::string> command { "/bin/sh", installer.string(), "--quiet", "--noprogress", "--nox11", "--", "--prefix",
        installation.prefix.string(), "--remove", folder.string(), "--wait-pid", std::to_string(waitFor), "--restart", "--" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of `command`, so `command` must not change or go away before
    // posix_spawn has returned.
    for (auto& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    for (int descriptor : { 0, 1, 2 })
        posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn returns its error number and does not set errno. Zero means only that the shell
    // was started: nobody waits for the child here, and the folder now belongs to the installer,
    // which got it as "--remove".
    int started = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (started != 0)
        return giveUp("cannot start the installer: " + systemError(started));
    return Ok {};
}

}
