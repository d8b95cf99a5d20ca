// lexorb: the desktop program. One window holding the system web view, the game served to it from
// inside the executable. Reads no command-line options of its own.
#include "host/gtk/DesktopHost.h"
#include "host/gtk/GioUrlLauncher.h"

int main()
{
    lexorb::GioUrlLauncher launcher;
    return lexorb::DesktopHost::run(launcher);
}
