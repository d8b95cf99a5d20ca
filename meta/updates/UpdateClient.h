// UpdateClient: the page's side of the desktop host's update service, over the host bridge. `check`
// asks for a newer release; `downloadAndInstall` has the host fetch, verify and install it (the
// program ends during that call when all goes well); `failedUpdate` asks whether this copy was
// started again because an update's installer failed (the host tells that once).
#pragma once

#include "meta/updates/ProgressChannel.h"
#include "platform/HostBridge.h"

#include <memory>
#include <optional>
#include <string>

namespace lexorb {

struct UpdateOffer {
    int rid { 0 };
    std::string currentVersion;
    std::string version;
    std::optional<std::string> date;
    std::optional<std::string> body;
    nlohmann::ordered_json rawJson;
};

struct FailedUpdateReport {
    std::string version;
    std::string reason;
};

class UpdateClient {
public:
    explicit UpdateClient(HostBridge& bridge) : m_bridge(bridge) { }

    // None when the host knows of nothing newer.
    void check(std::function<void(Result<std::optional<UpdateOffer>>)> done);
    // Progress messages go to `progress`, in order, when given.
    void downloadAndInstall(UpdateOffer const&, std::function<void(Result<Ok>)> done, ProgressChannel::Message progress = nullptr);
    // None when no update failed before this start, and when the host cannot tell (an older host).
    void failedUpdate(std::function<void(std::optional<FailedUpdateReport>)> done);

private:
    HostBridge& m_bridge;
};

}
