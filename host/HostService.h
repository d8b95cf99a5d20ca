// HostService: a service the host carries besides the window. Services are registered at start in a
// fixed order and initialised in that order once the configuration is built.
#pragma once

#include "base/Result.h"
#include "host/CommandBridge.h"
#include "host/HostConfig.h"

#include <string_view>
#include <vector>

namespace lexorb {

class HostService {
public:
    virtual ~HostService() = default;
    virtual std::string_view name() const = 0;
    // Once, on the user-interface thread, before the window exists; an error stops the start.
    virtual Result<Ok> initialise(HostConfig const&, CommandBridge&) = 0;
    // Names of InjectedScripts this service places into every content page, after the bridge.
    virtual std::vector<std::string_view> pageScripts() const { return {}; }
};

}
