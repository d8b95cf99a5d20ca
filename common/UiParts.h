// UiParts: the pieces that screens and the HUD share — buttons, the coin pill, the brand line — and
// the shape of a built screen: its markup plus the style values that come from data.
#pragma once

#include "common/Markup.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

// Who made the game, as the build sets it: the maker's web site (https) and the studio's name.
struct MakerCredits {
    std::string site;
    std::string studio;
};

// A custom property the style sheet reads on one element (a chapter's accent, a bar's fill). Set
// through the surface after the markup is in, since the page allows no inline styles.
struct StyleVariable {
    std::string id;
    std::string name;
    std::string value;
    bool operator==(StyleVariable const&) const = default;
};

struct ScreenMarkup {
    std::string html;
    std::vector<StyleVariable> variables;
    // The control that takes the keyboard focus when the screen opens; empty: the screen itself.
    std::string focusId {};
};

struct ButtonSpec {
    std::string_view action;
    std::string_view label;
    std::string_view classes = "";   // looks of the style sheet besides "btn": "big primary", "small ghost", …
    std::string_view argument = "";
    std::string_view secondLine = "";
    std::string_view id = "";
    bool disabled = false;
};

// A button with its action; a disabled one stays in the page, marked, and the press handler ignores it.
void button(Markup&, ButtonSpec const&);

// The coin icon and the number; `numberId` names the number for later updates.
void coinPill(Markup&, std::int64_t coins, std::string_view extraClass = "", std::string_view numberId = "");

// The line that names the maker and links to its site.
void brandLine(Markup&, MakerCredits const&);

// A tenth of the way from 0 to 1 as the style sheet reads it: "0", "0.3", "1".
std::string tenthsText(int tenths);

}
