/*
 * Turns the effect mode in the player's record into particles, a palette and a gold flag, testing
 * the cases in order and letting a choice that cannot be met drop through to the running season.
 */
#include "meta/cosmetics/EffectChoice.h"

#include "meta/cosmetics/ItemCatalogue.h"

namespace lexorb {

namespace {

constexpr char supporterEffect[] = "fx-supporter";
constexpr char supporterParticles[] = "stars";

}

EffectChoice chooseEffect(MetaRecord const& record, std::vector<CosmeticItem> const& catalogue, SeasonsFile const& document,
    std::optional<ActiveSeason> const& active)
{
    std::string const& mode = record.fx;
    if (mode == effectModeOff)
        return {};
    if (mode != effectModeAuto && record.owns(mode)) {
        if (CosmeticItem const* item = findItem(catalogue, mode)) {
            // Null for an item without a season, and also when its season has left the document.
            SeasonDef const* season = item->season ? findSeason(document, *item->season) : nullptr;
            if (season)
                return { season->particles, season->palette, item->style == ItemStyle::Deluxe };
            // This item belongs to no season, so its particles are fixed here and its colours come
            // from the item itself.
            if (item->id == supporterEffect)
                return { supporterParticles, item->palette, true };
        }
    }
    if (!active)
        return {};
    return { active->season.particles, active->season.palette, false };
}

}
