// Debug mode, and the page query's parameters. Both switches turn on when the page's query contains
// "debug"; they differ in the stored key that also turns them on, and a failing store counts as off.
#pragma once

#include "platform/KeyValueStore.h"

#include <optional>
#include <string>
#include <string_view>

namespace lexorb {

// The game's own: "1" stored under lexorb.debug.
bool gameDebugModeOn(std::string_view pageQuery, KeyValueStore const&);

// The meta layer's and the start-up errands', shared by the maker's games on a device: any stored
// key ending in ".debug".
bool debugModeOn(std::string_view pageQuery, KeyValueStore const&);

// The decoded value of a parameter of a page query ("?debug&season=winter"), as a browser reads it:
// "+" is a space and percent escapes are decoded; the first occurrence wins. None when it is absent.
std::optional<std::string> queryParameter(std::string_view pageQuery, std::string_view name);

}
