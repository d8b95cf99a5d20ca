// DesktopHost: one run of the desktop program, start-up to exit status, on GTK and WebKitGTK.
#pragma once

#include "host/HostProbe.h"
#include "host/UrlLauncher.h"

#include <string>
#include <vector>

namespace lexorb {

class DesktopHost {
public:
    // 0 after the window closed or when another process already runs on this profile, 101 when
    // start-up failed or the web engine kept stopping (the reason is on the standard error stream).
    // `probe` is for test builds only; the program passes null. `arguments` are the program's start
    // arguments (its path excluded): it reads none itself, and hands them on when an update restarts it.
    static int run(UrlLauncher&, HostProbe* probe = nullptr, std::vector<std::string> arguments = {});
};

}
