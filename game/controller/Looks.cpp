/*
 * Lays the equipped items' palettes over a copy of a theme: the scene replaces sky and hill, the
 * letters replace the accent, with luminance choosing which letter colour.
 */
#include "game/controller/Looks.h"


namespace lexorb {

namespace {

// Above this a letter item's base is too pale for letters on white tiles; its deep colour is used.
constexpr double paleBase = 0.6;

// Two hex digits as 0 to 255, so "8a" gives 8 * 16 + 10 = 138, or -1 for a bad digit; the caller's
// length check keeps `at + 1` in range.
int channel(std::string const& colour, std::size_t at)
{
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int high = digit(colour[at]);
    int low = digit(colour[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}

double luminance(std::string const& colour)
{
    if (colour.size() != 7 || colour[0] != '#')
        return 0;
    int red = channel(colour, 1);
    int green = channel(colour, 3);
    int blue = channel(colour, 5);
    if (red < 0 || green < 0 || blue < 0)
        return 0;
    return (0.299 * red + 0.587 * green + 0.114 * blue) / 255;
}

ChapterTheme Looks::themeWithLooks(ChapterTheme const& theme) const
{
    ChapterTheme looked = theme;
    if (scene) {
        looked.sky = { scene->palette.base, scene->palette.light };
        looked.hill = scene->palette.accent;
    }
    // A base of "#ffe48a" has luminance about 0.89, so the deep colour is taken; a malformed base
    // counts as 0 and is used unchanged.
    if (letters)
        looked.accent = luminance(letters->palette.base) > paleBase ? letters->palette.deep : letters->palette.base;
    return looked;
}

std::string Looks::face() const
{
    return letters ? letters->palette.light : "#ffffff";
}

}
