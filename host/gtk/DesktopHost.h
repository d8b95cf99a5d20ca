// DesktopHost: one run of the desktop program, start-up to exit status, on GTK and WebKitGTK.
#pragma once

#include "host/HostProbe.h"
#include "host/UrlLauncher.h"

namespace lexorb {

class DesktopHost {
public:
    // 0 after the window closed, 101 when start-up failed (the reason is on the standard error stream).
    // `probe` is for test builds only; the program passes null.
    static int run(UrlLauncher&, HostProbe* probe = nullptr);
};

}
