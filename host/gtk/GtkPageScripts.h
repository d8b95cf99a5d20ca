// GtkPageScripts: the scripts placed into every document of the content origin before its own
// scripts run: the bridge bound to the current key, then each service's, in registration order.
#pragma once

#include "base/Result.h"
#include "host/BridgeKey.h"
#include "host/HostService.h"

#include <span>
#include <string>

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace lexorb {

class GtkPageScripts {
public:
    // Replaces every script `contents` held. A service naming a script the build lacks is a start
    // failure, with the line for the standard error stream.
    [[nodiscard]] static Result<Ok> install(WebKitUserContentManager* contents, std::string const& contentOrigin,
        BridgeKey const& key, std::span<HostService* const> services);
};

}
