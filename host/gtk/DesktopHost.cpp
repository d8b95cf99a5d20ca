// One run of the desktop program; see DesktopHost.h.
#include "host/gtk/DesktopHost.h"

#include "host/HostStartup.h"
#include "host/gtk/GtkHostApp.h"
#include "host/linux/StopSignals.h"

#include <iostream>
#include <sys/stat.h>

namespace lexorb {

int DesktopHost::run(UrlLauncher& launcher, HostProbe* probe, std::vector<std::string> arguments)
{
    // Everything this process and the web engine's processes under it create (the profile's files
    // and folders) is for this user's eyes only, whatever umask the session set.
    umask(077);
    // First of all, so that every thread and helper process inherits it.
    StopSignals::block();
    ProbeSettings const replaced = probe ? probe->settings() : ProbeSettings {};
    auto prepared = HostStartup::prepare(launcher, [&replaced] {
        auto config = HostConfig::generated();
        if (config && replaced.version)
            config.value().version = *replaced.version;
        if (config && replaced.updatePublicKey)
            config.value().updates.publicKey = *replaced.updatePublicKey;
        return config;
    });
    if (!prepared) {
        std::cerr << prepared.error().message << std::endl;
        return HostStartup::failureStatus;
    }
    GtkHostApp app(std::move(prepared).value(), probe, std::move(arguments));
    auto started = app.start();
    if (!started) {
        std::cerr << started.error().message << std::endl;
        return HostStartup::failureStatus;
    }
    if (started.value() == GtkHostApp::Started::AlreadyRunning)
        return 0;
    return app.runEventLoop();
}

}
