// lexorb: the desktop program. One window holding the system web view, the game served to it from
// inside the executable. Answers --version and --help without a window; any other arguments are
// kept, and an update starts it again with them.
#include "host/CommandLine.h"
#include "host/gtk/DesktopHost.h"
#include "host/gtk/GioUrlLauncher.h"
#include "lexorb/Version.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (auto answer = lexorb::answerWithoutWindow(arguments, lexorb::gameVersion)) {
        std::cout << *answer << std::flush;
        return std::cout ? 0 : 1;
    }
    lexorb::GioUrlLauncher launcher;
    return lexorb::DesktopHost::run(launcher, nullptr, std::move(arguments));
}
