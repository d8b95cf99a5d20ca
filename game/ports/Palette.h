// Palette: the five colours that describe every season, look and effect, and the two palettes that
// are derived rather than stored (the gold set, and a season's night variant).
#pragma once

#include <string>

namespace lexorb {

// Each colour is "#" and six hexadecimal digits.
struct Palette {
    std::string base;     // main colour: tile gradient start, scenery sky top, letter accent
    std::string deep;     // dark companion: tile gradient end
    std::string light;    // pale companion: motif on tiles, scenery sky bottom, letter face
    std::string accent;   // contrasting accent: second motif colour, scenery hills
    std::string glow;     // bright highlight: confetti particles
    bool operator==(Palette const&) const = default;
};

// The gold of premium and supporter items; golden variants borrow its base and accent.
inline Palette const& goldPalette()
{
    static Palette const gold { "#e0a225", "#3a2606", "#fff4d6", "#ffe48a", "#fff1b8" };
    return gold;
}

// A season's colours after dark: the deep colour leads, over near-black.
inline Palette nightPalette(Palette const& season)
{
    return { season.deep, "#05060c", season.base, season.accent, season.glow };
}

// "#" and six hexadecimal digits, in either case.
inline bool isHexColour(std::string const& colour)
{
    if (colour.size() != 7 || colour[0] != '#')
        return false;
    for (std::size_t i = 1; i < 7; ++i) {
        char c = colour[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

}
