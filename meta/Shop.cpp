/*
 * Each request passes its checks first and returns the matching refusal before anything changes. A
 * purchase then writes to the record through store(), price first and item second, and hands the
 * item to the layer to be put to use; the other requests make their change through the layer
 * alone.
 */
#include "meta/Shop.h"

#include "meta/cosmetics/EffectChoice.h"

#include <algorithm>
#include <cassert>

namespace lexorb {

MetaStore& Shop::store()
{
    assert(m_layer.store() && "Shop used before LiveMetaLayer::init()");
    return *m_layer.store();
}

ShopResult Shop::buy(std::string_view itemId)
{
    CosmeticItem const* found = m_layer.item(itemId);
    if (!found)
        return ShopResult::UnknownItem;
    // Ownership is tested before the price, so an owned item without a price answers AlreadyOwned,
    // not NotForSale.
    if (store().owns(found->id))
        return ShopResult::AlreadyOwned;
    if (!found->gems)
        return ShopResult::NotForSale;
    CosmeticItem const item = *found;   // the catalogue may be rebuilt by what the host does on equip
    if (!store().spend(*item.gems))
        return ShopResult::NotEnoughGems;
    store().give(Reward::ofItem(item.id));
    m_layer.equip(item);
    return ShopResult::Bought;
}

ShopResult Shop::equip(std::string_view itemId)
{
    CosmeticItem const* item = m_layer.item(itemId);
    if (!item)
        return ShopResult::UnknownItem;
    // Using an item adds it to the inventory; only free items may get there without being paid for.
    if (!store().owns(item->id) && !item->freeToUse())
        return ShopResult::NotOwned;
    m_layer.equip(*item);
    return ShopResult::Equipped;
}

ShopResult Shop::unequip(std::string const& slot)
{
    auto const& slots = m_layer.options().slots;
    // The effect slot is accepted by name, whether or not the host lists it among its slots.
    bool known = slot == effectSlot || std::any_of(slots.begin(), slots.end(), [&](SlotDef const& def) { return def.id == slot; });
    if (!known)
        return ShopResult::UnknownSlot;
    m_layer.unequip(slot);
    return ShopResult::Unequipped;
}

ShopResult Shop::chooseEffectMode(std::string_view mode)
{
    if (mode != effectModeAuto && mode != effectModeOff)
        return ShopResult::UnknownMode;
    m_layer.useEffect(std::string(mode));
    return ShopResult::EffectModeChosen;
}

}
