// TestGameServer: the real lexorb-server for the host's tests, over https with a certificate for one
// host name signed by a CA made for the run, its database in a temporary folder. The test reaches it
// as the page would, by that host name (mapped to 127.0.0.1) with that CA as the only trust. Test
// builds only.
#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace lexorb::test {

struct ServerAnswer {
    long status { 0 };
    nlohmann::json body;   // null when the body is not JSON
};

class TestGameServer {
public:
    // Makes the CA and the certificate with openssl in `folder`, then starts the server on a free port.
    static Result<TestGameServer> start(std::string const& program, std::string const& folder, std::string const& hostName);
    TestGameServer(TestGameServer&&) noexcept;
    TestGameServer& operator=(TestGameServer&&) = delete;
    ~TestGameServer();

    unsigned short port() const { return m_port; }
    // The server's certificate (PEM), which a client that cannot take a CA is told to accept.
    std::string certificatePath() const { return m_folder + "/server.pem"; }
    // POST /api/sync with `request` as its body.
    Result<ServerAnswer> sync(nlohmann::json const& request) const;

private:
    TestGameServer() = default;

    std::string m_folder;
    std::string m_hostName;
    int m_pid { -1 };
    unsigned short m_port { 0 };
};

}
