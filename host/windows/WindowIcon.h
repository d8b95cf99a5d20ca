// WindowIcon: the executable's application icon (group 32512) at the system's large-icon size.
#pragma once

#include <windows.h>

namespace lexorb {

class WindowIcon {
public:
    static constexpr int resourceId = 32512;
    // Null when the executable carries no icon; the caller owns the icon.
    static HICON load(HINSTANCE instance);
};

}
