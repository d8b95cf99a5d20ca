// The profile folder on POSIX systems; see ProfileFolder.h.
#include "host/ProfileFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexorb {

namespace {

// Claims a folder as the profile: the path is tidied and created, checked to be a folder of the
// effective user, locked through a file inside it, and tested by a real write. A claim ends with
// an object holding the lock's descriptor, an object with -1 when the lock is held elsewhere, or
// an error worded here. The lock lasts as long as that descriptor, which passes from object to
// object on a move. Narrowing the permissions is a separate step, skipped while the profile is in
// use.
Error unusable(std::string const& path, std::string const& reason)
{
    return Error { "the profile folder " + path + " cannot be used: " + reason };
}

std::string systemReason(int error) { return std::strerror(error); }

// mkdir -p, each folder made here with mode 0700.
Result<Ok> makeFolders(std::string const& path)
{
    // Each slash after the first character, and the end, closes a prefix to create: "/a/b" makes
    // "/a" and then "/a/b".
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        std::string part = path.substr(0, at);
        // EEXIST also covers a plain file of that name; the next mkdir below it or the folder
        // check in claim reports that.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return unusable(path, "it cannot be created (" + systemReason(errno) + ")");
    }
    return Ok {};
}

// Writes, syncs and removes a small file: a read-only or full file system shows here, before the
// page has played a single move into it.
Result<Ok> tryWriting(std::string const& path)
{
    std::string probe = path + "/.lexorb-write-check";
    // O_TRUNC accepts a file left by an interrupted check, and O_NOFOLLOW refuses a symbolic link
    // instead of writing to its target.
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return unusable(path, "it cannot be written (" + systemReason(errno) + ")");
    // Without fsync the data might only reach the cache, and a disk error would go unseen.
    bool written = write(fd, "ok\n", 3) == 3 && fsync(fd) == 0;
    // Saved here because close and unlink may overwrite errno.
    int error = errno;
    close(fd);
    unlink(probe.c_str());
    if (!written)
        return unusable(path, "it cannot be written (" + systemReason(error) + ")");
    return Ok {};
}

// Called by nftw for each entry. Returning 0 keeps the walk going, so another user's entry is
// passed over and a failed chmod does not stop the rest.
int tighten(char const* path, struct stat const* status, int kind, struct FTW*)
{
    if (status->st_uid != geteuid())
        return 0;
    if (kind == FTW_D || kind == FTW_DP)
        chmod(path, 0700);
    else if (kind == FTW_F)
        chmod(path, 0600);
    return 0;
}

}

Result<ProfileFolder> ProfileFolder::claim(std::string path)
{
    // "/home/x//" becomes "/home/x", while a lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || path.front() != '/')
        return unusable(path, "it is not an absolute path");
    if (auto made = makeFolders(path); !made)
        return made.error();

    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return unusable(path, systemReason(errno));
    if (!S_ISDIR(status.st_mode))
        return unusable(path, "it is not a folder");
    if (status.st_uid != geteuid())
        return unusable(path, "it belongs to another user (uid " + std::to_string(status.st_uid) + ")");

    std::string lockPath = path + "/" + lockName;
    // Close-on-exec matters for the lock: a started program that inherited the descriptor would
    // keep it held after this process ended.
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return unusable(path, "it cannot be written (" + systemReason(errno) + ")");
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return ProfileFolder(std::move(path), -1);
        return unusable(path, "its lock cannot be taken (" + systemReason(error) + ")");
    }
    // The object owns the descriptor from here on, so a failed write test releases the lock
    // through the destructor.
    ProfileFolder folder(std::move(path), fd);
    if (auto writable = tryWriting(folder.m_path); !writable)
        return writable.error();
    return folder;
}

ProfileFolder::ProfileFolder(ProfileFolder&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_lockFd(other.m_lockFd)
{
    // Leaves the source without a descriptor, so its destructor cannot close the one that moved
    // here.
    other.m_lockFd = -1;
}

ProfileFolder& ProfileFolder::operator=(ProfileFolder&& other) noexcept
{
    if (this != &other) {
        if (m_lockFd >= 0)
            close(m_lockFd);
        m_path = std::move(other.m_path);
        m_lockFd = other.m_lockFd;
        other.m_lockFd = -1;
    }
    return *this;
}

ProfileFolder::~ProfileFolder()
{
    // Closing the file lets the lock go; the file itself stays, as removing it could race a start
    // that has just opened it.
    if (m_lockFd >= 0)
        close(m_lockFd);
}

void ProfileFolder::tightenPermissions() const
{
    if (inUse())
        return;
    // Keeps at most 16 folders open at once. FTW_PHYS does not follow symbolic links, so what they
    // point to outside the profile keeps its mode.
    nftw(m_path.c_str(), tighten, 16, FTW_PHYS);
}

}
