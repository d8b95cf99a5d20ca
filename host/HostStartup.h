// HostStartup: the first three steps of every start, the same on every system: the bridge key, the
// services in their order, and the configuration built on a worker thread with an 8 MiB stack.
#pragma once

#include "base/Result.h"
#include "host/BridgeKey.h"
#include "host/HostConfig.h"
#include "host/HostService.h"
#include "host/OpenerService.h"
#include "host/UpdateService.h"
#include "host/UrlLauncher.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace lexorb {

struct PreparedHost {
    BridgeKey key;
    std::unique_ptr<UpdateService> updater;
    std::unique_ptr<OpenerService> opener;
    HostConfig config;

    // In registration order, which is the order they initialise and place their page scripts in.
    std::array<HostService*, 2> services() const { return { updater.get(), opener.get() }; }
};

class HostStartup {
public:
    static constexpr std::size_t configStackBytes = 8 * 1024 * 1024;
    static constexpr int failureStatus = 101;

    using ConfigBuilder = std::function<Result<HostConfig>()>;

    // On failure the error's message is the line for the standard error stream.
    static Result<PreparedHost> prepare(UrlLauncher&, ConfigBuilder const& buildConfig = HostConfig::generated);

    // The line for a failure of the later steps (window, web view, a service's initialisation).
    static std::string couldNotStart(std::string const& reason) { return "lexorb could not start: " + reason; }
};

}
