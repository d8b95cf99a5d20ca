// The update service's settings and commands; see UpdateService.h.
#include "host/UpdateService.h"

namespace lexorb {

Result<Ok> UpdateService::initialise(HostConfig const& config, CommandBridge& bridge)
{
    if (config.updates.endpoints.size() != 1 || !config.updates.endpoints.front().starts_with("https://"))
        return Error { "the update service needs exactly one https endpoint" };
    if (config.updates.publicKey.empty())
        return Error { "the update service has no public key" };
    m_settings = config.updates;
    for (char const* command : { "check", "download", "install", "download_and_install" })
        bridge.add(std::string("plugin:updater|") + command, [](nlohmann::json const&, CommandCompletion done) {
            done(Error { "the update service is not available in this build" });
        });
    return Ok {};
}

}
