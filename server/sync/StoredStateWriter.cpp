// Writing the stored texts of a game state; see StoredStateWriter.h.
//
// dump() writes printable ASCII other than the quote and the backslash as it is, and integers in plain
// decimal; a state of valid ids, keys and days holds nothing else, and its texts are written here
// without a JSON tree. A string with any other character (which dump() would escape, or refuse as
// invalid UTF-8) sends that text to dump() itself, so that nothing is ever written differently.
#include "server/sync/StoredStateWriter.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace lexorb::server {

namespace {

bool writtenAsIs(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; });
}

void appendString(std::string& out, std::string_view text)
{
    out += '"';
    out += text;
    out += '"';
}

void appendNumber(std::string& out, std::int64_t value)
{
    char digits[24];
    auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

void appendTiers(std::string& out, std::vector<int> const& tiers)
{
    out += '[';
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        if (i > 0)
            out += ',';
        appendNumber(out, tiers[i]);
    }
    out += ']';
}

}

std::string storedInvText(GameState const& state)
{
    std::size_t size = 2;
    for (std::string const& id : state.inv) {
        if (!writtenAsIs(id))
            return invToJson(state).dump();
        size += id.size() + 3;
    }
    std::string out;
    out.reserve(size);
    out += '[';
    for (std::size_t i = 0; i < state.inv.size(); ++i) {
        if (i > 0)
            out += ',';
        appendString(out, state.inv[i]);
    }
    out += ']';
    return out;
}

std::string storedSeasonsText(GameState const& state)
{
    // The members in dump()'s order, which is std::map's: free, prem, pts. Room for a season's fixed
    // bytes and its points, and three bytes a tier index with its comma.
    std::size_t size = 2;
    for (auto const& [key, progress] : state.seasons) {
        if (!writtenAsIs(key))
            return seasonsToJson(state).dump();
        size += key.size() + 52 + 3 * (progress.free.size() + progress.prem.size());
    }
    std::string out;
    out.reserve(size);
    out += '{';
    bool first = true;
    for (auto const& [key, progress] : state.seasons) {
        if (!first)
            out += ',';
        first = false;
        appendString(out, key);
        out += ":{\"free\":";
        appendTiers(out, progress.free);
        out += ",\"prem\":";
        appendTiers(out, progress.prem);
        out += ",\"pts\":";
        appendNumber(out, progress.pts);
        out += '}';
    }
    out += '}';
    return out;
}

std::string storedDailyText(GameState const& state)
{
    if (!writtenAsIs(state.daily.last))
        return dailyToJson(state).dump();
    std::string out;
    out.reserve(64);
    out += "{\"last\":";
    appendString(out, state.daily.last);
    out += ",\"step\":";
    appendNumber(out, state.daily.step);
    out += ",\"total\":";
    appendNumber(out, state.daily.total);
    out += '}';
    return out;
}

}
