// The start-up steps before the window; see HostStartup.h.
#include "host/HostStartup.h"

#include "host/StackThread.h"

#include <optional>

namespace lexorb {

Result<PreparedHost> HostStartup::prepare(UrlLauncher& launcher, ConfigBuilder const& buildConfig)
{
    auto key = BridgeKey::draw();
    if (!key)
        return Error { couldNotStart(key.error().message) };

    auto updater = std::make_unique<UpdateService>();
    auto opener = std::make_unique<OpenerService>(launcher);

    // The configuration is large generated code in some hosts; it gets its own deep stack so that
    // the start thread's stack size never decides whether the program starts.
    std::optional<Result<HostConfig>> config;
    auto ran = StackThread::runAndJoin(configStackBytes, [&] {
        try {
            config.emplace(buildConfig());
        } catch (std::exception const& error) {
            config.emplace(Error { error.what() });
        }
    });
    if (!ran)
        return Error { "unable to create thread with 8MiB stack" };
    if (!config->isOk())
        return Error { "lexorb: building the generated application context failed during creation: " + config->error().message };

    return PreparedHost { key.value(), std::move(updater), std::move(opener), std::move(*config).value() };
}

}
