// Shop: the rules for buying looks and effects and putting them to use, over the layer's record and
// catalogue. It answers what happened and announces nothing: the panel turns the answers into toasts.
#pragma once

#include "meta/LiveMetaLayer.h"

#include <string>
#include <string_view>

namespace lexorb {

enum class ShopResult {
    Bought,
    Equipped,
    Unequipped,
    EffectModeChosen,
    NotEnoughGems,
    NotForSale,     // in the catalogue without a price (a season reward while its season runs)
    AlreadyOwned,   // never paid for twice, the second press of a double click included
    NotOwned,       // only free items are used before they are bought
    UnknownItem,
    UnknownSlot,
    UnknownMode,
};

class Shop {
public:
    // The layer must be started (init()) and outlive the shop.
    explicit Shop(LiveMetaLayer& layer) : m_layer(layer) { }

    // Spends the price, adds the item to the inventory and puts it to use. Anything but Bought
    // changes nothing.
    [[nodiscard]] ShopResult buy(std::string_view itemId);
    // Puts an owned or free item to use (Equipped); anything else changes nothing.
    [[nodiscard]] ShopResult equip(std::string_view itemId);
    // A host slot, or the effect slot, back to its default (Unequipped).
    [[nodiscard]] ShopResult unequip(std::string const& slot);
    // The ambient effect left to the season ("auto") or turned off ("off"): EffectModeChosen.
    [[nodiscard]] ShopResult chooseEffectMode(std::string_view mode);

private:
    MetaStore& store();

    LiveMetaLayer& m_layer;
};

}
