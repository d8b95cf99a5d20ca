// The tests' throwaway PostgreSQL; see PostgresCluster.h.
#include "tests/server/PostgresCluster.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <pwd.h>
#include <unistd.h>

namespace lexorb::server::testing {

// Finds the tools, makes a folder, creates the cluster in it and starts the server. Each failure
// returns nullopt with the reason in whyNot, which is left untouched on success.
std::optional<PostgresCluster> PostgresCluster::start(std::string& whyNot)
{
    PostgresCluster cluster;
    std::error_code error;
    // With the error code, a missing folder gives an empty loop instead of an exception, and m_bin
    // stays empty. If several versions are installed, the last one listed is used, and the listing
    // has no set order.
    for (auto const& version : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
        if (std::filesystem::exists(version.path() / "bin/initdb"))
            cluster.m_bin = (version.path() / "bin").string();
    if (cluster.m_bin.empty()) {
        whyNot = "PostgreSQL's tools are not installed (scripts/setup installs them)";
        return std::nullopt;
    }
    cluster.m_folder = std::make_unique<TempFolder>();
    std::string const& folder = cluster.m_folder->path();
    // PostgreSQL refuses to run as root, so the tools then run as the postgres user, who must own
    // the folder to write its data there.
    if (getuid() == 0) {
        passwd const* user = getpwnam("postgres");
        if (!user) {
            whyNot = "running as root, and there is no postgres user to run PostgreSQL as";
            return std::nullopt;
        }
        if (chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
            whyNot = "cannot hand the cluster's folder to the postgres user";
            return std::nullopt;
        }
        cluster.m_asUser = "runuser -u postgres -- ";
    }
    // The user made here is the one conninfo() names, and trust lets it connect without a
    // password.
    if (!cluster.run("initdb -D " + folder + "/data -A trust -U lexorb -E UTF8 --no-sync > " + folder + "/initdb.log 2>&1")) {
        whyNot = "initdb failed";
        return std::nullopt;
    }
    // Durability does not matter for a throwaway cluster; speed does.
    if (!cluster.run("pg_ctl -D " + folder + "/data -l " + folder + "/server.log -w -o \"-k " + folder
            + " -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off\" start > /dev/null")) {
        whyNot = "the cluster did not start";
        return std::nullopt;
    }
    // Set once the server is up, so the destructor of a cluster that failed earlier has nothing to
    // stop.
    cluster.m_started = true;
    return cluster;
}

// The body runs before m_folder is destroyed, so the server stops while its data is still there.
// m_folder is null in a cluster that was moved from, as the local one in start() is on return.
PostgresCluster::~PostgresCluster()
{
    if (m_started && m_folder)
        run("pg_ctl -D " + m_folder->path() + "/data -m immediate stop > /dev/null 2>&1");
}

// libpq reads a host that begins with a slash as a socket folder. It matches the -k option given
// at the start, and the server listens on no TCP address.
std::string PostgresCluster::conninfo() const { return "host=" + m_folder->path() + " user=lexorb dbname=postgres"; }

// Returns the postmaster first, then its direct children, or an empty list when no postmaster id
// can be read.
std::vector<int> PostgresCluster::processes() const
{
    std::vector<int> found;
    // Stays 0 when the pid file is missing, which the test below catches.
    int postmaster = 0;
    std::ifstream(m_folder->path() + "/data/postmaster.pid") >> postmaster;
    if (postmaster <= 0)
        return found;
    found.push_back(postmaster);
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // /proc/<pid>/stat: pid (command) state ppid …; the command may hold spaces, so read after ')'.
        std::ifstream statFile(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        // The last ')' is sought because the command may hold one itself. A process that ended
        // since the listing reads as empty text and is skipped.
        std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // For "812 (postgres) S 800" the rest is " S 800", which gives state S and parent 800.
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        int parent = 0;
        if (rest >> state >> parent && parent == postmaster)
            found.push_back(std::stoi(name));
    }
    return found;
}

// The command must begin with a tool's name, since m_bin is put in front of it. True means that
// both the cd and the tool exited with 0.
bool PostgresCluster::run(std::string const& command) const
{
    // From inside the cluster's folder: under root the tools run as postgres, who may not enter ours.
    return std::system(("cd " + m_folder->path() + " && " + m_asUser + m_bin + "/" + command).c_str()) == 0;
}

}
