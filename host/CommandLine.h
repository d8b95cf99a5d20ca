// CommandLine: the options the desktop program answers from its command line alone, before any
// window, display or profile is touched, so that they work over ssh, in scripts and in packaging.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

// The text to print for `--version` or `--help` when it is the first argument, else none: the
// program then starts as usual, with all its arguments kept for a start after an update.
std::optional<std::string> answerWithoutWindow(std::vector<std::string> const& arguments, std::string_view version);

}
