// CosmeticItem: one entry of the catalogue of looks and effects, and SlotDef, the appearance slots a
// host game declares. Items are built from the seasons document and fixed tables, never stored: the
// record keeps only their ids.
#pragma once

#include "game/ports/Palette.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexorb {

enum class ItemStyle { Season, Night, Deluxe, Shop, Supporter };

std::string_view itemStyleName(ItemStyle);

// The meta layer's own slot, for the ambient effect; never one of the host's.
inline constexpr std::string_view effectSlot = "fx";

// Fields are in this order so that a look can be written as { id, palette } where only its colours
// matter (the game's own tests of how looks recolour the board).
struct CosmeticItem {
    std::string id;
    Palette palette;
    std::string slot;                     // a host slot id, or effectSlot
    std::string name;
    std::string motif;
    ItemStyle style { ItemStyle::Season };
    std::optional<std::string> season;    // the season the item belongs to
    std::optional<std::int64_t> gems;     // the gem price; none when it is not sold
    std::optional<std::string> note;      // shown under the item in the shop while not owned

    // Deluxe and supporter items carry no price and any player may use them.
    bool freeToUse() const { return style == ItemStyle::Deluxe || style == ItemStyle::Supporter; }
    bool operator==(CosmeticItem const&) const = default;
};

struct SlotDef {
    std::string id;
    std::string name;   // the heading of the slot's section in the shop
    std::string one;    // how one item of the slot is named inside item names ("letter set")
    bool operator==(SlotDef const&) const = default;
};

}
