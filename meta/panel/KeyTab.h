// KeyTab: the markup of the Shop's My key tab — the player's key (or the offer of one) and the field
// where a key from another device is typed.
#pragma once

#include <string>
#include <string_view>

namespace lexorb {

class Markup;

inline constexpr std::string_view keyTextId = "meta-key-text";
inline constexpr std::string_view keyFieldId = "meta-key-field";

// `shownKey` is the key as the player sees it ("TAR-…"); empty while the key is off.
void keyTabHtml(Markup&, std::string const& shownKey);

}
