// UpdateAgent: the update service's work, apart from the bridge and the threads it runs on. `check`
// reads the manifest from the one endpoint and, when it offers a newer release for this build, keeps
// it as a pending update under a handle (`rid`) for the page; `downloadVerified` fetches that
// release and hands it over only when its signature verifies against the trusted key.
//
// Both calls block: the service runs them on worker threads. They may run at the same time.
#pragma once

#include "host/UpdateSettings.h"
#include "host/update/HttpsFetch.h"
#include "host/update/MinisignSignature.h"
#include "host/update/UpdateManifest.h"

#include <map>
#include <mutex>
#include <optional>
#include <span>

namespace lexorb {

// What a successful check tells the page.
struct UpdateRecord {
    int rid { 0 };
    std::string currentVersion;
    std::string version;
    std::optional<std::string> date;   // the manifest's pub_date
    std::optional<std::string> body;   // the manifest's notes
    nlohmann::json rawJson;

    nlohmann::json json() const;
};

struct UpdateAgentSettings {
    UpdateSettings updates;
    std::string runningVersion;
    std::span<std::string_view const> platformKeys;
    // Trust these certificate authorities instead of the system's (tests; empty in the program).
    std::string caFile;
    std::string connectTo;   // see FetchLimits (tests; empty in the program)
    std::chrono::milliseconds stall { std::chrono::seconds(30) };
    std::uint64_t maxReleaseBytes { 512ull * 1024 * 1024 };
};

class UpdateAgent {
public:
    // Fails when the settings' public key is unusable: a build that cannot check signatures never
    // offers an update.
    static Result<std::unique_ptr<UpdateAgent>> create(UpdateAgentSettings);

    // None when the manifest offers nothing newer than the running version.
    Result<std::optional<UpdateRecord>> check();
    // The release's bytes, verified. The pending update stays, so a failed download can be retried.
    Result<std::vector<std::uint8_t>> downloadVerified(int rid, ProgressReport const& progress = nullptr);

private:
    UpdateAgent(UpdateAgentSettings, MinisignPublicKey);

    struct Pending {
        ReleaseEntry release;
        std::string version;
    };

    UpdateAgentSettings m_settings;
    MinisignPublicKey m_key;
    std::mutex m_lock;   // guards the two below
    std::map<int, Pending> m_pending;
    int m_nextRid { 1 };
};

}
