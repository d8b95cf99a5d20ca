/*
 * Turns the layer's live state into JSON for the debug accessor, reading it through const
 * references so that a call changes nothing in the layer. Small builders nest: palettes and
 * rewards go into items, tiers and the season, and those into the track and the catalogue.
 * metaDebugField picks one part by name, and metaDebugJson calls it for each name in
 * metaDebugFields to build the whole.
 */
#include "meta/MetaJson.h"

#include "meta/cosmetics/ItemCatalogue.h"

namespace lexorb {

namespace {

OrderedJson paletteJson(Palette const& palette)
{
    return { { "base", palette.base }, { "deep", palette.deep }, { "light", palette.light }, { "accent", palette.accent },
        { "glow", palette.glow } };
}

}

OrderedJson rewardJson(Reward const& reward)
{
    switch (reward.kind) {
    case Reward::Kind::Gems: return { { "gems", reward.amount } };
    case Reward::Kind::Coins: return { { "coins", reward.amount } };
    case Reward::Kind::Item: return { { "item", reward.item } };
    }
    // Only a kind outside the three cases gets here, and it becomes null.
    return nullptr;
}

OrderedJson trackJson(std::vector<RewardTier> const& track)
{
    // Starting from an explicit array makes an empty track come out as [] and not as null.
    OrderedJson tiers = OrderedJson::array();
    for (RewardTier const& tier : track) {
        tiers.push_back({ { "pts", tier.pts }, { "free", rewardJson(tier.free) },
            { "premium", tier.premium ? rewardJson(*tier.premium) : OrderedJson(nullptr) } });
    }
    return tiers;
}

OrderedJson itemJson(CosmeticItem const& item)
{
    OrderedJson json = { { "id", item.id }, { "slot", item.slot }, { "name", item.name }, { "palette", paletteJson(item.palette) },
        { "motif", item.motif }, { "style", itemStyleName(item.style) } };
    // Optional fields are left out when unset, unlike a tier's "premium", which stays as a null.
    if (item.season)
        json["season"] = *item.season;
    if (item.gems)
        json["gems"] = *item.gems;
    if (item.note)
        json["note"] = *item.note;
    return json;
}

OrderedJson catalogueJson(std::vector<CosmeticItem> const& catalogue)
{
    OrderedJson items = OrderedJson::array();
    for (CosmeticItem const& item : catalogue)
        items.push_back(itemJson(item));
    return items;
}

OrderedJson activeSeasonJson(std::optional<ActiveSeason> const& active)
{
    if (!active)
        return nullptr;
    SeasonDef const& season = active->season;
    OrderedJson json = { { "id", season.id }, { "name", season.name }, { "kind", season.kind } };
    // A season carries either its list of date ranges or the "from" and "to" pair, never both, so
    // a reader has to test for "dates" first. Each range becomes a two-element array, [start,
    // end].
    if (season.dates) {
        OrderedJson dates = OrderedJson::array();
        for (DateRange const& range : *season.dates)
            dates.push_back({ range.start, range.end });
        json["dates"] = std::move(dates);
    } else {
        json["from"] = season.from;
        json["to"] = season.to;
    }
    json["motif"] = season.motif;
    json["particles"] = season.particles;
    json["tagline"] = season.tagline;
    json["palette"] = paletteJson(season.palette);
    json["key"] = active->key;
    json["start"] = active->start;
    json["end"] = active->end;
    json["days"] = active->days;
    json["daysLeft"] = active->daysLeft;
    return json;
}

OrderedJson metaDebugField(LiveMetaLayer const& layer, std::string_view name)
{
    // The store does not exist before init(), so the record reads as null until then.
    if (name == "store")
        return layer.store() ? metaRecordJson(layer.store()->record()) : OrderedJson(nullptr);
    if (name == "season")
        return activeSeasonJson(layer.season());
    if (name == "track")
        return trackJson(layer.track());
    if (name == "catalogue")
        return catalogueJson(layer.catalogue());
    if (name == "seasons")
        return layer.seasons().json;
    if (name == "platform")
        return platformKindName(layer.platform());
    if (name == "updateStatus")
        return layer.updateStatus();
    if (name == "sync") {
        OrderedJson sync = OrderedJson::object();
        sync["syncing"] = layer.syncClient().syncing();
        sync["dirty"] = layer.syncClient().dirty();
        return sync;
    }
    return nullptr;
}

OrderedJson metaDebugJson(LiveMetaLayer const& layer)
{
    OrderedJson state = OrderedJson::object();
    // A name added to metaDebugFields also needs its branch in metaDebugField; without one its key
    // still appears here, but holds null.
    for (std::string_view name : metaDebugFields)
        state[std::string(name)] = metaDebugField(layer, name);
    return state;
}

}
