// Looks: the scenery and letter items the player has equipped, and how they recolour a chapter's
// theme before it reaches the board.
#pragma once

#include "game/core/ChapterTheme.h"
#include "game/ports/MetaLayer.h"

#include <optional>
#include <string>

namespace lexorb {

struct Looks {
    std::optional<CosmeticItem> scene;
    std::optional<CosmeticItem> letters;

    // A recoloured copy; the chapter's own theme is never changed.
    ChapterTheme themeWithLooks(ChapterTheme const&) const;
    // The face colour of tiles and letters: the letter item's light colour, or white.
    std::string face() const;
};

// (0.299 red + 0.587 green + 0.114 blue) / 255 of a "#rrggbb" colour; 0 for anything else.
double luminance(std::string const& colour);

}
