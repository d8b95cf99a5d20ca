// ProfileFolder: the folder that holds the web view's profile (the page's stored records), claimed
// for one process at a time. A start that cannot write its profile, or that shares it with another
// start, would lose the player's progress without a word, so both are found before the page loads.
#pragma once

#include "base/Result.h"

#include <string>

namespace lexorb {

class ProfileFolder {
public:
    // Makes sure `path` is a folder (created with mode 0700, its parents too), belongs to this user
    // and can be written, then takes the exclusive lock of its lock file. When another process holds
    // the lock, the result is a folder that is `inUse()` and nothing in it has been changed. The error
    // text names the folder and the reason.
    static Result<ProfileFolder> claim(std::string path);

    ProfileFolder(ProfileFolder&&) noexcept;
    ProfileFolder& operator=(ProfileFolder&&) noexcept;
    ~ProfileFolder();

    std::string const& path() const { return m_path; }
    // Another running process holds this profile.
    bool inUse() const { return m_lockFd < 0; }
    // Where the process that holds the profile listens for a second start.
    std::string socketPath() const { return m_path + "/" + socketName; }

    // Files become 0600 and folders 0700, whatever the umask they were made under; symbolic links
    // are not followed. Only for a folder this process holds.
    void tightenPermissions() const;

    static constexpr char const* lockName = "lexorb.lock";
    static constexpr char const* socketName = "lexorb.socket";

private:
    ProfileFolder(std::string path, int lockFd) : m_path(std::move(path)), m_lockFd(lockFd) { }

    std::string m_path;
    int m_lockFd { -1 };
};

}
