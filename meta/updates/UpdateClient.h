// UpdateClient: the page's side of the desktop host's update service, over the host bridge. `check`
// asks for a newer release; `downloadAndInstall` has the host fetch, verify and install it (the
// program ends during that call when all goes well).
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

class UpdateClient {
public:
    explicit UpdateClient(HostBridge& bridge) : m_bridge(bridge) { }

    // None when the host knows of nothing newer.
    void check(std::function<void(Result<std::optional<UpdateOffer>>)> done);
    // Progress messages go to `progress`, in order, when given.
    void downloadAndInstall(UpdateOffer const&, std::function<void(Result<Ok>)> done, ProgressChannel::Message progress = nullptr);

private:
    HostBridge& m_bridge;
};

}
