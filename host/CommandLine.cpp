// The options answered without a window; see CommandLine.h.
#include "host/CommandLine.h"

namespace lexorb {

// Turns a leading version or help option into finished text, closing newline included, and prints
// nothing itself; the short forms -V and -h count too.
std::optional<std::string> answerWithoutWindow(std::vector<std::string> const& arguments, std::string_view version)
{
    // Calling front() on an empty vector is undefined, so this test must stay ahead of the
    // comparisons.
    if (arguments.empty())
        return std::nullopt;
    if (arguments.front() == "--version" || arguments.front() == "-V")
        return "lexorb " + std::string(version) + "\n";
    if (arguments.front() == "--help" || arguments.front() == "-h")
        return "Usage: lexorb [--version | --help]\n"
               "A crossword word puzzle: spell words across a wheel of letters to fill the crossword.\n"
               "Started without options, it opens its window.\n"
               "\n"
               "  --version  print the version and exit\n"
               "  --help     print this help and exit\n";
    return std::nullopt;
}

}
