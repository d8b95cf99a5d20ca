/*
 * Generates the catalogue from the slots, the seasons and the fixed theme table, and finds items
 * in it by id. A rebuild walks the old vector from the front: the writer hands out one entry at a
 * time, a helper sets the fields its group shares, and the calling code fills in the rest. Entries
 * may still hold an earlier item's data, so each field has to be set or reset on each pass. The
 * writer's finish comes last and cuts off what the new catalogue did not reach.
 */
#include "meta/cosmetics/ItemCatalogue.h"

#include <algorithm>
#include <initializer_list>

namespace lexorb {

namespace {

// ASCII only, from the position on: season names of other scripts keep their letters as they are.
void lowerCaseFrom(std::string& text, std::size_t from)
{
    // The start must lie within the text; a start equal to its length changes nothing.
    std::transform(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), text.begin() + static_cast<std::ptrdiff_t>(from),
        [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); });
}

constexpr char goldAccent[] = "#ffe48a";

}

std::string_view itemStyleName(ItemStyle style)
{
    switch (style) {
    case ItemStyle::Season: return "season";
    case ItemStyle::Night: return "night";
    case ItemStyle::Deluxe: return "deluxe";
    case ItemStyle::Shop: return "shop";
    case ItemStyle::Supporter: return "supporter";
    }
    // Reached only by a value outside the enumerators.
    return "season";
}

std::vector<ShopTheme> const& shopThemes()
{
    // Built on the first call and shared from then on; the order of the rows carries through to
    // the theme items in the catalogue.
    static std::vector<ShopTheme> const themes {
        { "aurora", "Aurora", { "#3ad1b0", "#0e2a3a", "#e6fff8", "#8a7dff", "#b8fff0" }, "star", 300 },
        { "candy", "Candy", { "#ff8fc8", "#4a1f3e", "#fff0f8", "#7fd7ff", "#ffe0f2" }, "heart", 300 },
        { "midnight", "Midnight", { "#4a5bd6", "#0a0e26", "#e6e9ff", "#c9a8ff", "#9fb0ff" }, "crescent", 400 },
        { "ember", "Ember", { "#ff5a3c", "#2a0c06", "#ffe6dc", "#ffc23c", "#ff9a6b" }, "sun", 400 },
    };
    return themes;
}

namespace {

// Writes the catalogue's entries one after another over an existing catalogue, so that a rebuild
// reuses the strings already there: the season is recomputed every day and after every sync, and
// the catalogue rarely changes, so nearly every field fits the storage it had before.
class CatalogueWriter {
public:
    explicit CatalogueWriter(std::vector<CosmeticItem>& items)
        : m_items(items)
    {
    }

    // The next entry, with every field still to be set.
    CosmeticItem& next()
    {
        // The vector grows only once the old entries are used up, so a rebuild of the same size
        // constructs no new items.
        if (m_used == m_items.size())
            m_items.emplace_back();
        return m_items[m_used++];
    }

    // Drops the entries of the old catalogue that the new one did not need.
    void finish() { m_items.resize(m_used); }

private:
    std::vector<CosmeticItem>& m_items;
    // Both the position of the next entry and, at the end, the size of the new catalogue.
    std::size_t m_used { 0 };
};

// Joins the parts into the string, in place.
void setText(std::string& into, std::initializer_list<std::string_view> parts)
{
    // Clearing comes before the parts are read, so no part may be a view of this same string.
    into.clear();
    for (std::string_view part : parts)
        into.append(part);
}
void setText(std::optional<std::string>& into, std::initializer_list<std::string_view> parts)
{
    // An optional that already holds a string keeps it, and with it the storage to be reused.
    if (!into)
        into.emplace();
    setText(*into, parts);
}

}

void rebuildCatalogue(std::vector<CosmeticItem>& catalogue, std::vector<SlotDef> const& slots, std::vector<SeasonDef> const& seasons)
{
    CatalogueWriter items(catalogue);
    // Matches the number of entries written below, so the vector need not reallocate on the way.
    // One slot and three seasons give 3 × (3 + 2) + 4 + 1 + 1 = 21. A new group of items needs its
    // own term here.
    catalogue.reserve(seasons.size() * (slots.size() * 3 + 2) + shopThemes().size() * slots.size() + slots.size() + 1);
    std::string_view const gold = goldAccent;

    for (SeasonDef const& season : seasons) {
        std::string_view const pass = " Season Pass";
        // Sets what a season's items have in common; id, palette, slot, name and note are left to
        // the caller, and skipping one would leave the previous item's value in place.
        auto seasonal = [&](ItemStyle style, std::optional<std::int64_t> gems) -> CosmeticItem& {
            CosmeticItem& item = items.next();
            item.motif = season.motif;
            item.style = style;
            item.season = season.id;
            item.gems = gems;
            return item;
        };
        for (SlotDef const& slot : slots) {
            CosmeticItem& look = seasonal(ItemStyle::Season, gemsLeftover);
            // A season "spring" and a slot "tile" give "spring-tile", then "spring-tile-night" and
            // "spring-tile-deluxe". The player's record keeps only ids, so joining them
            // differently would part players from items they own.
            setText(look.id, { season.id, "-", slot.id });
            look.palette = season.palette;
            look.slot = slot.id;
            setText(look.name, { season.name, " ", slot.one });
            setText(look.note, { season.name, " reward" });

            CosmeticItem& night = seasonal(ItemStyle::Night, gemsLeftover);
            setText(night.id, { season.id, "-", slot.id, "-night" });
            // The season's deep colour becomes the base and its base becomes the light colour;
            // accent and glow carry over.
            night.palette = nightPalette(season.palette);
            night.slot = slot.id;
            setText(night.name, { season.name, " night ", slot.one });
            setText(night.note, { season.name, " reward" });

            // Passing no price also wipes the one an earlier item may have left in this entry.
            CosmeticItem& deluxe = seasonal(ItemStyle::Deluxe, std::nullopt);
            setText(deluxe.id, { season.id, "-", slot.id, "-deluxe" });
            deluxe.palette = season.palette;
            // Only the accent turns gold here, while the golden effect below takes the gold base
            // as well.
            deluxe.palette.accent = gold;
            deluxe.slot = slot.id;
            setText(deluxe.name, { season.name, " deluxe ", slot.one });
            setText(deluxe.note, { season.name, pass });
        }
        CosmeticItem& effect = seasonal(ItemStyle::Season, gemsEffect);
        setText(effect.id, { "fx-", season.id });
        effect.palette = season.palette;
        effect.slot = effectSlot;
        setText(effect.name, { season.name, " effect" });
        setText(effect.note, { "Keep this season's effect all year" });

        CosmeticItem& golden = seasonal(ItemStyle::Deluxe, std::nullopt);
        setText(golden.id, { "fx-", season.id, "-gold" });
        golden.palette = season.palette;
        golden.palette.base = goldPalette().base;
        golden.palette.accent = gold;
        golden.slot = effectSlot;
        golden.name = "Golden ";
        golden.name.append(season.name);
        // Starts after the seven characters of "Golden ", so a season named "Spring" gives "Golden
        // spring effect" and the leading capital stays.
        lowerCaseFrom(golden.name, std::string_view("Golden ").size());
        golden.name.append(" effect");
        setText(golden.note, { season.name, pass });
    }

    // Season and note are reset because a seasonal item may have stood here before. With two
    // slots, going from nine seasons to eight puts the first theme item at position 64, where the
    // ninth season began.
    auto plain = [&](ItemStyle style, std::string_view motif, std::optional<std::int64_t> gems) -> CosmeticItem& {
        CosmeticItem& item = items.next();
        item.motif = motif;
        item.style = style;
        item.season.reset();
        item.gems = gems;
        item.note.reset();
        return item;
    };
    // Themes lead and slots follow, so the looks of one theme stand side by side.
    for (ShopTheme const& theme : shopThemes())
        for (SlotDef const& slot : slots) {
            CosmeticItem& item = plain(ItemStyle::Shop, theme.motif, theme.gems);
            setText(item.id, { theme.id, "-", slot.id });
            item.palette = theme.palette;
            item.slot = slot.id;
            setText(item.name, { theme.name, " ", slot.one });
        }

    for (SlotDef const& slot : slots) {
        CosmeticItem& item = plain(ItemStyle::Supporter, "star", std::nullopt);
        setText(item.id, { "supporter-", slot.id });
        item.palette = goldPalette();
        item.slot = slot.id;
        setText(item.name, { "Supporter ", slot.one });
    }
    CosmeticItem& sparkle = plain(ItemStyle::Supporter, "star", std::nullopt);
    // chooseEffect compares against this same id; if the two differed, choosing the sparkle would
    // show the running season's effect instead.
    sparkle.id = "fx-supporter";
    sparkle.palette = goldPalette();
    sparkle.slot = effectSlot;
    sparkle.name = "Supporter sparkle";
    // Without this, a rebuild from fewer seasons or slots would leave old items at the end.
    items.finish();
}

std::vector<CosmeticItem> buildCatalogue(std::vector<SlotDef> const& slots, std::vector<SeasonDef> const& seasons)
{
    std::vector<CosmeticItem> items;
    rebuildCatalogue(items, slots, seasons);
    return items;
}

CosmeticItem const* findItem(std::vector<CosmeticItem> const& catalogue, std::string_view id)
{
    // The first match wins. The result points into the catalogue, and a rebuild writes over
    // entries in place, so a pointer kept across one may show a different item or dangle.
    for (auto const& item : catalogue)
        if (item.id == id)
            return &item;
    return nullptr;
}

}
