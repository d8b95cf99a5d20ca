// Version order: which of two version texts ("0.2.4") is the newer one. The page compares leniently,
// as players' builds may carry any text; the update service reads the manifest's version strictly.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lexorb {

// True when `a` is newer than `b`. Each text is split at every "."; the first three pieces are read
// as numbers, a missing piece or one that is not a number counting as 0; later pieces are ignored.
bool newerVersion(std::string_view a, std::string_view b);

// Exactly three dotted whole numbers ("0.2.5"); none for anything else.
using SemanticVersion = std::array<unsigned long, 3>;
std::optional<SemanticVersion> parseSemanticVersion(std::string_view);

}
