/*
 * Turns a seasons document into the list of SeasonDef that the calendar works from. Text from
 * outside passes parseJsonText, then validSeasonsFile, then seasonsFileFrom. The validator rejects
 * a document as a whole, while the reader drops or replaces single unusable fields. The built-in
 * table is written out as JSON and goes through the same reader, but not through the validator, so
 * both sources get the same defaults and carry their `json`. The only state kept here is that
 * built-in document, made once.
 */
#include "meta/seasons/SeasonsFile.h"

#include "common/DayKey.h"

namespace lexorb {

namespace {

std::string textOr(OrderedJson const& object, char const* key)
{
    auto member = object.find(key);
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string {};
}

// "12-01": two-digit month and day, as the yearly windows are written. Anything else is no window:
// compared as text it would not keep calendar order.
bool isMonthDay(std::string const& text)
{
    if (text.size() != 5 || text[2] != '-')
        return false;
    // The sums below rely on these four positions being digits: "12-01" gives 1 * 10 + 2 = 12 and
    // 0 * 10 + 1 = 1.
    for (std::size_t i : { 0, 1, 3, 4 })
        if (text[i] < '0' || text[i] > '9')
            return false;
    int month = (text[0] - '0') * 10 + (text[1] - '0');
    int day = (text[3] - '0') * 10 + (text[4] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// A DayKey exactly as dayKeyOf writes it, with a four-digit year: only then is text order calendar
// order ("20228-01-28" sorts before "2027-12-31").
bool isCanonicalDayKey(OrderedJson const& value)
{
    if (!value.is_string())
        return false;
    auto const& text = value.get_ref<std::string const&>();
    // Writing the split date back and comparing it rejects any spelling that splitDayKey might
    // accept but formatDayKey would not produce.
    auto date = splitDayKey(text);
    return text.size() == 10 && date && formatDayKey(*date) == text;
}

// A value that is not a list gives an empty list, not none. The caller then still has `dates` set,
// so seasonWindow finds no window and does not fall back on `from` and `to`. Unusable pairs are
// dropped one by one and the others stay in order. A pair whose start lies after its end is kept,
// but no day can fall inside it.
std::vector<DateRange> dateRanges(OrderedJson const& value)
{
    std::vector<DateRange> ranges;
    if (!value.is_array())
        return ranges;
    for (auto const& pair : value) {
        if (pair.is_array() && pair.size() == 2 && isCanonicalDayKey(pair[0]) && isCanonicalDayKey(pair[1]))
            ranges.push_back({ pair[0].get<std::string>(), pair[1].get<std::string>() });
    }
    return ranges;
}

// Every colour but the base falls back on the base: with base "#5b8fd6", a `deep` of "navy"
// becomes "#5b8fd6". The base itself is not checked here; validSeason has already required it to
// be a hex colour.
Palette paletteFrom(OrderedJson const& value)
{
    std::string base = textOr(value, "base");
    auto colour = [&](char const* key) {
        std::string text = textOr(value, key);
        return isHexColour(text) ? text : base;
    };
    return { base, colour("deep"), colour("light"), colour("accent"), colour("glow") };
}

SeasonDef seasonFrom(OrderedJson const& value)
{
    SeasonDef season;
    season.id = textOr(value, "id");
    season.name = textOr(value, "name");
    season.kind = textOr(value, "kind");
    season.from = textOr(value, "from");
    season.to = textOr(value, "to");
    // The two are kept or cleared together, because a window needs both ends: "12-01" with "2-28"
    // leaves both empty, which seasonWindow takes as no yearly window.
    if (!isMonthDay(season.from) || !isMonthDay(season.to)) {
        season.from.clear();
        season.to.clear();
    }
    // A null `dates` is no list at all; any other value stands for fixed windows, usable or not.
    if (auto dates = value.find("dates"); dates != value.end() && !dates->is_null())
        season.dates = dateRanges(*dates);
    season.motif = textOr(value, "motif");
    season.particles = textOr(value, "particles");
    season.tagline = textOr(value, "tagline");
    if (auto palette = value.find("palette"); palette != value.end() && palette->is_object())
        season.palette = paletteFrom(*palette);
    return season;
}

bool validSeason(OrderedJson const& season)
{
    if (!season.is_object())
        return false;
    auto id = season.find("id");
    auto name = season.find("name");
    auto palette = season.find("palette");
    // The order of the tests matters: the member must exist before it is dereferenced, and be text
    // before get_ref reads it as a string.
    if (id == season.end() || !id->is_string() || !isSeasonId(id->get_ref<std::string const&>()))
        return false;
    if (name == season.end() || !name->is_string())
        return false;
    if (palette == season.end() || !palette->is_object())
        return false;
    auto base = palette->find("base");
    return base != palette->end() && base->is_string() && isHexColour(base->get<std::string>());
}

OrderedJson paletteJson(Palette const& palette)
{
    return { { "base", palette.base }, { "deep", palette.deep }, { "light", palette.light },
        { "accent", palette.accent }, { "glow", palette.glow } };
}

SeasonsFile makeBuiltin()
{
    // A row uses either `from` and `to` or `dates`; an empty `dates` marks a yearly window.
    struct Row {
        char const* id;
        char const* name;
        char const* kind;
        char const* from;
        char const* to;
        std::vector<DateRange> dates;
        char const* motif;
        char const* particles;
        char const* tagline;
        Palette palette;
    };
    // Within a kind the order of rows is their priority. Both ends of a window count, so a
    // neighbouring window starts on the day after: 2027-03-08 ends one event and 2027-03-09 starts
    // the next. A `from` later than `to`, as in "12-01" to "02-28", is how seasonWindow recognises
    // a window over the year end. On 3 January both the winter and the newyear row match, and
    // currentSeason picks newyear because it tries events first.
    std::vector<Row> const rows {
        { "winter", "Winter", "base", "12-01", "02-28", {}, "snowflake", "snow", "Snow is falling on tarnel",
            { "#5b8fd6", "#1c2f5c", "#e8f4ff", "#9fd8ff", "#ffffff" } },
        { "spring", "Spring", "base", "03-01", "05-31", {}, "blossom", "petals", "Blossoms everywhere",
            { "#f28cb3", "#5a2a48", "#fff0f6", "#8fd694", "#ffe3ef" } },
        { "summer", "Summer", "base", "06-01", "08-31", {}, "sun", "sunbeams", "Sunny days are here",
            { "#ffbf3c", "#7a3a12", "#fff6dc", "#2ec4c4", "#fff1a8" } },
        { "autumn", "Autumn", "base", "09-01", "11-30", {}, "leaf", "leaves", "Golden leaves are falling",
            { "#e07a2e", "#4a2210", "#fff0e0", "#c4402a", "#ffd08a" } },
        { "newyear", "New Year", "event", "12-30", "01-06", {}, "firework", "confetti", "Happy New Year!",
            { "#6a5cff", "#120f3a", "#f1efff", "#ffd166", "#ff7ad9" } },
        { "halloween", "Halloween", "event", "10-20", "11-02", {}, "pumpkin", "bats", "Spooky season is here",
            { "#ff7a1a", "#1c0f2e", "#ffe9d6", "#8a3cff", "#ffb347" } },
        { "ramadan", "Ramadan", "event", "", "", { { "2027-02-08", "2027-03-08" }, { "2028-01-28", "2028-02-25" } },
            "crescent", "stars", "Ramadan Mubarak", { "#2f6f8f", "#0b1a33", "#eaf6ff", "#f3c86b", "#ffe8a3" } },
        { "eid", "Eid al-Fitr", "event", "", "", { { "2027-03-09", "2027-03-14" }, { "2028-02-26", "2028-03-02" } },
            "lantern", "lanterns", "Eid Mubarak!", { "#1f9e6e", "#0b2a20", "#eafff5", "#f3c86b", "#fff1b8" } },
        { "eidadha", "Eid al-Adha", "event", "", "", { { "2027-05-15", "2027-05-19" }, { "2028-05-04", "2028-05-08" } },
            "star", "lanterns", "Eid Mubarak!", { "#2a8f7a", "#0a2622", "#e9fffa", "#e8b84a", "#fff0c2" } },
    };

    OrderedJson seasons = OrderedJson::array();
    for (Row const& row : rows) {
        OrderedJson season = { { "id", row.id }, { "name", row.name }, { "kind", row.kind } };
        // Only the form in use is written. An empty `dates` list on a yearly row would count as
        // fixed windows and the season would never run.
        if (row.dates.empty()) {
            season["from"] = row.from;
            season["to"] = row.to;
        } else {
            OrderedJson dates = OrderedJson::array();
            // Two strings pushed onto an array become a nested array of two, the shape dateRanges
            // reads.
            for (DateRange const& range : row.dates)
                dates.push_back({ range.start, range.end });
            season["dates"] = std::move(dates);
        }
        season["motif"] = row.motif;
        season["particles"] = row.particles;
        season["tagline"] = row.tagline;
        season["palette"] = paletteJson(row.palette);
        seasons.push_back(std::move(season));
    }
    // With `v` at 1 and these rows, the document kept in `json` also passes validSeasonsFile if it
    // is stored as text and read again.
    OrderedJson document = { { "v", 1 }, { "updated", "2026-11-28" }, { "seasons", std::move(seasons) } };
    return seasonsFileFrom(std::move(document));
}

}

// Upper case is rejected, not folded, because findSeason compares ids exactly. The limits are
// inclusive: 2 and 24 characters both pass.
bool isSeasonId(std::string_view id)
{
    if (id.size() < 2 || id.size() > 24)
        return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

bool validSeasonsFile(OrderedJson const& value)
{
    if (!value.is_object())
        return false;
    auto version = value.find("v");
    if (version == value.end() || wholeNumber(*version) != 1)
        return false;
    auto seasons = value.find("seasons");
    if (seasons == value.end() || !seasons->is_array())
        return false;
    // An empty list passes, since there is nothing to reject; currentSeason and nextEvent then
    // find no season.
    for (auto const& season : *seasons)
        if (!validSeason(season))
            return false;
    return true;
}

// Also copes with a document that was not validated: one that is not an object gives no seasons
// and no `updated`, and list entries that are not objects are skipped.
SeasonsFile seasonsFileFrom(OrderedJson document)
{
    SeasonsFile file;
    if (document.is_object()) {
        if (auto updated = document.find("updated"); updated != document.end() && updated->is_string())
            file.updated = updated->get<std::string>();
        if (auto seasons = document.find("seasons"); seasons != document.end() && seasons->is_array()) {
            file.seasons.reserve(seasons->size());
            for (auto const& season : *seasons)
                if (season.is_object())
                    file.seasons.push_back(seasonFrom(season));
        }
    }
    // Moved last, because everything above still reads from the document.
    file.json = std::move(document);
    return file;
}

std::optional<SeasonsFile> seasonsFileFromText(std::string_view text)
{
    auto parsed = parseJsonText(text);
    if (!parsed || !validSeasonsFile(*parsed))
        return std::nullopt;
    return seasonsFileFrom(std::move(*parsed));
}

SeasonsFile const& builtinSeasons()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // the language makes this first construction thread-safe.
    static SeasonsFile const builtin = makeBuiltin();
    return builtin;
}

// The pointer leads into `file.seasons` and holds only while that file lives and its list is
// unchanged. Duplicate ids are not rejected by the validator; the first one is returned here.
SeasonDef const* findSeason(SeasonsFile const& file, std::string_view id)
{
    for (auto const& season : file.seasons)
        if (season.id == id)
            return &season;
    return nullptr;
}

}
