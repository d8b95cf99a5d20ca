#include "meta/cosmetics/ItemCatalogue.h"

#include <algorithm>

namespace lexorb {

namespace {

// ASCII only: season names of other scripts keep their letters as they are.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return text;
}

Palette withAccent(Palette palette, std::string accent)
{
    palette.accent = std::move(accent);
    return palette;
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
    return "season";
}

std::vector<ShopTheme> const& shopThemes()
{
    static std::vector<ShopTheme> const themes {
        { "aurora", "Aurora", { "#3ad1b0", "#0e2a3a", "#e6fff8", "#8a7dff", "#b8fff0" }, "star", 300 },
        { "candy", "Candy", { "#ff8fc8", "#4a1f3e", "#fff0f8", "#7fd7ff", "#ffe0f2" }, "heart", 300 },
        { "midnight", "Midnight", { "#4a5bd6", "#0a0e26", "#e6e9ff", "#c9a8ff", "#9fb0ff" }, "crescent", 400 },
        { "ember", "Ember", { "#ff5a3c", "#2a0c06", "#ffe6dc", "#ffc23c", "#ff9a6b" }, "sun", 400 },
    };
    return themes;
}

std::vector<CosmeticItem> buildCatalogue(std::vector<SlotDef> const& slots, std::vector<SeasonDef> const& seasons)
{
    std::vector<CosmeticItem> items;
    items.reserve(seasons.size() * (slots.size() * 3 + 2) + shopThemes().size() * slots.size() + slots.size() + 1);

    for (SeasonDef const& season : seasons) {
        std::string reward = season.name + " reward";
        std::string pass = season.name + " Season Pass";
        auto seasonal = [&](std::string id, std::string slot, std::string name, Palette palette, ItemStyle style,
                            std::optional<std::int64_t> gems, std::string note) {
            items.push_back({ std::move(id), std::move(palette), std::move(slot), std::move(name), season.motif, style,
                season.id, gems, std::move(note) });
        };
        for (SlotDef const& slot : slots) {
            std::string look = season.id + "-" + slot.id;
            seasonal(look, slot.id, season.name + " " + slot.one, season.palette, ItemStyle::Season, gemsLeftover, reward);
            seasonal(look + "-night", slot.id, season.name + " night " + slot.one, nightPalette(season.palette),
                ItemStyle::Night, gemsLeftover, reward);
            seasonal(look + "-deluxe", slot.id, season.name + " deluxe " + slot.one, withAccent(season.palette, goldAccent),
                ItemStyle::Deluxe, std::nullopt, pass);
        }
        Palette golden = withAccent(season.palette, goldAccent);
        golden.base = goldPalette().base;
        seasonal("fx-" + season.id, std::string(effectSlot), season.name + " effect", season.palette, ItemStyle::Season,
            gemsEffect, "Keep this season's effect all year");
        seasonal("fx-" + season.id + "-gold", std::string(effectSlot), "Golden " + lowerCase(season.name) + " effect",
            golden, ItemStyle::Deluxe, std::nullopt, pass);
    }

    for (ShopTheme const& theme : shopThemes())
        for (SlotDef const& slot : slots)
            items.push_back({ theme.id + "-" + slot.id, theme.palette, slot.id, theme.name + " " + slot.one, theme.motif,
                ItemStyle::Shop, std::nullopt, theme.gems, std::nullopt });

    for (SlotDef const& slot : slots)
        items.push_back({ "supporter-" + slot.id, goldPalette(), slot.id, "Supporter " + slot.one, "star",
            ItemStyle::Supporter, std::nullopt, std::nullopt, std::nullopt });
    items.push_back({ "fx-supporter", goldPalette(), std::string(effectSlot), "Supporter sparkle", "star",
        ItemStyle::Supporter, std::nullopt, std::nullopt, std::nullopt });
    return items;
}

CosmeticItem const* findItem(std::vector<CosmeticItem> const& catalogue, std::string_view id)
{
    for (auto const& item : catalogue)
        if (item.id == id)
            return &item;
    return nullptr;
}

}
