// Any document from the server or the store, on any day: validation decides without crashing, and a
// document that passes yields seasons, windows, tracks and catalogues that hold together.
#include "common/DayKey.h"
#include "meta/MetaClock.h"
#include "meta/cosmetics/EffectChoice.h"
#include "meta/cosmetics/ItemCatalogue.h"
#include "meta/seasons/RewardTrack.h"
#include "meta/seasons/SeasonCalendar.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace lexorb;

void require(bool condition, char const* broken)
{
    if (condition)
        return;
    std::fprintf(stderr, "seasons fuzz: %s\n", broken);
    std::abort();
}

std::vector<SlotDef> const gameSlots { { "scene", "Scenery", "scenery" }, { "letters", "Letter colors", "letter set" } };

// A day between 1990 and 2099, chosen by the input's bytes.
Moment dayOf(std::string_view input)
{
    std::uint64_t seed = 1469598103934665603ull;
    for (unsigned char byte : input)
        seed = (seed ^ byte) * 1099511628211ull;
    long long first = daysFromCivil({ 1990, 1, 1 });
    long long span = daysFromCivil({ 2099, 12, 31 }) - first;
    CalendarDate date = civilFromDays(first + static_cast<long long>(seed % static_cast<std::uint64_t>(span)));
    return *noonOf(formatDayKey(date));
}

void checkSeason(SeasonsFile const& file, Moment now)
{
    std::string today = dayKeyOf(now);
    auto active = currentSeason(file, now);
    if (active) {
        require(active->start <= today && today <= active->end, "today outside the active window");
        require(active->key == active->season.id + "-" + active->start.substr(0, 4), "a season key of another form");
        require(active->days >= 1 && active->daysLeft >= 1 && active->daysLeft <= active->days, "a window's length out of order");
        require(active->season.kind == "event" || active->season.kind == "base", "a season of another kind runs");
        auto track = buildTrack(*active, gameSlots, "coins");
        require(track.size() == trackTiers, "a track without ten tiers");
        for (std::size_t i = 0; i < track.size(); ++i)
            require(track[i].pts >= 1 && (i == 0 || track[i].pts >= track[i - 1].pts), "tier points out of order");
    }
    if (auto next = nextEvent(file, now)) {
        require(next->inDays >= 1 && next->inDays <= 120, "the next event out of its horizon");
        require(next->season.kind == "event", "a next event that is not one");
    }
    auto catalogue = buildCatalogue(gameSlots, file.seasons);
    require(catalogue.size() == file.seasons.size() * 8 + 11, "a catalogue of another size");
    MetaRecord record;
    record.fx = catalogue.empty() ? "auto" : catalogue[catalogue.size() / 2].id;
    record.inv = { record.fx };
    EffectChoice choice = chooseEffect(record, catalogue, file, active);
    require(!(choice.kind == EffectChoice::none && choice.gold), "a gold effect of nothing");
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<char const*>(data), size);
    auto parsed = parseJsonText(input);
    if (!parsed)
        return 0;
    bool valid = validSeasonsFile(*parsed);
    // Reading is tolerant of any value; only a valid document is ever used, but nothing may crash.
    SeasonsFile file = seasonsFileFrom(*parsed);
    if (!valid)
        return 0;
    require(seasonsFileFromText(input).has_value(), "a valid document refused from its text");
    for (auto const& season : file.seasons)
        require(isSeasonId(season.id) && isHexColour(season.palette.base), "a season of a valid document without its form");
    Moment now = dayOf(input);
    checkSeason(file, now);
    // Around the year's end and a leap day too, where windows wrap and base seasons leave gaps.
    checkSeason(file, *noonOf("2027-12-31"));
    checkSeason(file, *noonOf("2028-02-29"));
    return 0;
}
