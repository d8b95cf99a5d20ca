// PostgresCluster: a throwaway PostgreSQL cluster for one test, made with Debian's postgresql tools
// in a temp folder and reached only through a socket in that folder (no TCP port). PostgreSQL
// refuses to run as root, so under root its tools run as the system's postgres user.
#pragma once

#include "tests/server/ServerProcess.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lexorb::server::testing {

class PostgresCluster {
public:
    // None, with the reason in `whyNot`, when the tools are not installed.
    static std::optional<PostgresCluster> start(std::string& whyNot);
    PostgresCluster(PostgresCluster&&) = default;
    PostgresCluster& operator=(PostgresCluster&&) = default;
    ~PostgresCluster();

    // A libpq connection string for the cluster's database.
    std::string conninfo() const;
    // The cluster's processes now: the postmaster and its children (a test freezes them with SIGSTOP).
    std::vector<int> processes() const;

private:
    PostgresCluster() = default;
    bool run(std::string const& command) const;

    std::unique_ptr<TempFolder> m_folder;
    std::string m_bin;
    std::string m_asUser;   // "runuser -u postgres -- " under root, else empty
    bool m_started { false };
};

}
