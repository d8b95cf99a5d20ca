// Debug mode of the meta layer and the start-up errands, and the page query's parameters. Debug mode
// is on when the page's query contains "debug" or any stored key ends in ".debug"; a failing store
// counts as off.
#pragma once

#include "platform/KeyValueStore.h"

#include <optional>
#include <string>
#include <string_view>

namespace lexorb {

bool debugModeOn(std::string_view pageQuery, KeyValueStore const&);

// The decoded value of a parameter of a page query ("?debug&season=winter"), as a browser reads it:
// "+" is a space and percent escapes are decoded; the first occurrence wins. None when it is absent.
std::optional<std::string> queryParameter(std::string_view pageQuery, std::string_view name);

}
