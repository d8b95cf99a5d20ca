// SeasonsFile: the seasons document — every season with its calendar window, picture and colours —
// as carried in the program (builtinSeasons) or sent by the maker's game server. Documents from
// outside are judged by validSeasonsFile as a whole before anything else reads them.
#pragma once

#include "game/ports/Palette.h"
#include "meta/json/StoredJson.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

// A fixed window of two DayKeys, both days included.
struct DateRange {
    std::string start;
    std::string end;
    bool operator==(DateRange const&) const = default;
};

struct SeasonDef {
    std::string id;         // 2 to 24 of a-z, 0-9 and "-"
    std::string name;
    std::string kind;       // "base" or "event"; any other kind never runs
    std::string from;       // "12-01": a window that recurs every year; empty when not given
    std::string to;
    // Fixed windows; when given, `from` and `to` are not used. Pairs that are not two DayKeys are left
    // out when the document is read, so a season whose pairs are all unusable never runs.
    std::optional<std::vector<DateRange>> dates;
    std::string motif;
    std::string particles;
    std::string tagline;
    Palette palette;
    bool operator==(SeasonDef const&) const = default;
};

struct SeasonsFile {
    // The document's date, compared as text; none when the document has no text there, which makes
    // it older than any other.
    std::optional<std::string> updated;
    std::vector<SeasonDef> seasons;   // in priority order within each kind
    OrderedJson json;                 // the document as it came, for storing and showing
};

// Whether a parsed value may be used as a seasons document: an object with `v` exactly 1, a list of
// `seasons`, each with a text `id` of the allowed form, a text `name` and a palette whose `base` is
// "#" and six hexadecimal digits. Nothing else is examined; one bad season rejects the whole document.
bool validSeasonsFile(OrderedJson const&);
bool isSeasonId(std::string_view);

// The seasons of a document that passed validSeasonsFile. Fields it does not examine are read as
// far as they are usable: a text field of another type is empty, a palette colour that is not
// "#rrggbb" takes the palette's base.
SeasonsFile seasonsFileFrom(OrderedJson);
// Parsed, validated and read; none for any text that fails.
std::optional<SeasonsFile> seasonsFileFromText(std::string_view);

// The document carried in the program.
SeasonsFile const& builtinSeasons();

// The season of a document with the id, or null.
SeasonDef const* findSeason(SeasonsFile const&, std::string_view id);

}
