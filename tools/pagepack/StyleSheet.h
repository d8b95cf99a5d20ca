// compactStyleSheet: the style sheet as the page is served it. Comments go, every run of white space
// becomes one space, and none is left beside a brace, a semicolon or a comma; quoted strings stay as
// written. Every rule reads as it did: only fewer bytes travel.
#pragma once

#include <string>
#include <string_view>

namespace lexorb::tools {

std::string compactStyleSheet(std::string_view css);

}
