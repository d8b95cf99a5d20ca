// lexorb: the desktop program. One window holding the system web view, the game served to it from
// inside the executable. Reads no command-line options of its own; an update starts it again with them.
#include "host/gtk/DesktopHost.h"
#include "host/gtk/GioUrlLauncher.h"

int main(int argc, char** argv)
{
    lexorb::GioUrlLauncher launcher;
    return lexorb::DesktopHost::run(launcher, nullptr, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
