// Loading the window icon; see WindowIcon.h.
#include "host/windows/WindowIcon.h"

namespace lexorb {

HICON WindowIcon::load(HINSTANCE instance)
{
    int width = GetSystemMetrics(SM_CXICON);
    int height = GetSystemMetrics(SM_CYICON);
    // Some sessions (services, odd remote desktops) report no size at all.
    if (width <= 0 || height <= 0)
        width = height = 32;
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

}
