// HostConfig: everything the host is started with, fixed when the program is built. Built once at
// start, on a worker thread with a large stack; see HostStartup.
#pragma once

#include "base/Result.h"
#include "host/UpdateSettings.h"
#include "host/WindowSpec.h"

#include <string>
#include <vector>

namespace lexorb {

// The values a build is configured with (CMake cache variables of the same names).
struct HostBuildSettings {
    std::string makerSite;      // LEXORB_MAKER_SITE
    std::string gameServer;     // LEXORB_GAME_SERVER
    std::string updatePublicKey;   // LEXORB_UPDATE_PUBKEY
};

struct HostConfig {
    std::string productName;
    std::string version;
    std::string identifier;
    std::string page;
    std::string contentHostName;   // the content origin's host name, under .localhost
    std::string contentScheme;
    std::string contentSecurityPolicy;   // with the hashes of the scripts the host places into pages
    std::vector<WindowSpec> windows;
    UpdateSettings updates;
    std::string packageDescription;
    std::string packageAuthors;

    std::string contentOrigin() const { return contentScheme + "://" + contentHostName; }
    std::string pageUri() const { return contentOrigin() + "/" + page; }

    // The configuration of this build. Fails when a build setting is unusable (an update endpoint
    // that is not https, a public key that is not base64), so a bad build stops at start.
    static Result<HostConfig> generated();
    static Result<HostConfig> build(HostBuildSettings const&);
};

}
