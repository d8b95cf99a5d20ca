// One run of the desktop program; see DesktopHost.h.
#include "host/gtk/DesktopHost.h"

#include "host/HostStartup.h"
#include "host/gtk/GtkHostApp.h"

#include <iostream>

namespace lexorb {

int DesktopHost::run(UrlLauncher& launcher, HostProbe* probe)
{
    auto prepared = HostStartup::prepare(launcher);
    if (!prepared) {
        std::cerr << prepared.error().message << std::endl;
        return HostStartup::failureStatus;
    }
    GtkHostApp app(std::move(prepared).value(), probe);
    auto started = app.start();
    if (!started) {
        std::cerr << started.error().message << std::endl;
        return HostStartup::failureStatus;
    }
    return app.runEventLoop();
}

}
