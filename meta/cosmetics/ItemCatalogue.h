// ItemCatalogue: every cosmetic item there is, generated from the host's slots and the seasons of the
// seasons document, then the four shop themes and the gold set. Its order is the shop's order.
#pragma once

#include "game/ports/CosmeticItem.h"
#include "meta/seasons/SeasonsFile.h"

#include <string_view>
#include <vector>

namespace lexorb {

struct ShopTheme {
    std::string id;
    std::string name;
    Palette palette;
    std::string motif;
    std::int64_t gems { 0 };
};

// The looks sold for gems all year, in the shop's order.
std::vector<ShopTheme> const& shopThemes();

// Gem prices of seasonal items: their looks (season and night), and their effects.
inline constexpr std::int64_t gemsLeftover = 350;
inline constexpr std::int64_t gemsEffect = 250;

// Per season, in document order: for each slot its season, night and deluxe looks, then the season's
// effect and its golden effect. Then the shop themes per slot, the supporter looks and the supporter
// sparkle. With two slots and the nine built-in seasons: 72 + 8 + 3 = 83 items.
std::vector<CosmeticItem> buildCatalogue(std::vector<SlotDef> const& slots, std::vector<SeasonDef> const& seasons);
// The same, written over an existing catalogue, whose storage it reuses.
void rebuildCatalogue(std::vector<CosmeticItem>& catalogue, std::vector<SlotDef> const& slots, std::vector<SeasonDef> const& seasons);

// The item with the id, or null.
CosmeticItem const* findItem(std::vector<CosmeticItem> const& catalogue, std::string_view id);

}
