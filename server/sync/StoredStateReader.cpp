// Reading the stored texts of a game state; see StoredStateReader.h.
//
// The written form is what nlohmann's dump() gives without an indent: no white space, object keys in
// std::map's order, integers in plain decimal, and (ids, season keys and days being [a-z0-9-] only)
// strings without escapes. Every exchange reads the account's state on the database thread, and for a
// full account (about 30 KB) building and freeing the JSON tree cost several times what the statements
// do; read directly, the texts cost little more than the GameState's own allocations. The direct reader
// gives up at the first byte that is not that form, or at the first bound broken, and the full reader
// then decides: so an unusual text is never read differently, only more slowly.
#include "server/sync/StoredStateReader.h"

#include "base/SyncBounds.h"
#include "server/sync/JsonFields.h"
#include "server/sync/TextIndex.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lexorb::server {

namespace {

using Limits = GameStateLimits;

// One text read from the front, each step taking exactly the bytes dump() writes there or nothing.
class WrittenText {
public:
    explicit WrittenText(std::string_view text) : m_text(text) { }

    bool atEnd() const { return m_at == m_text.size(); }

    bool take(char c)
    {
        if (m_at == m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    bool take(std::string_view literal)
    {
        if (m_text.substr(m_at, literal.size()) != literal)
            return false;
        m_at += literal.size();
        return true;
    }

    // The bytes between a quote and the next one, which stay valid as long as the text. They are the
    // string itself only when they hold no escape: every caller holds them to a pattern (isItemId,
    // isSeasonKey, isDayKey) that admits a-z, 0-9 and "-" alone, so a backslash is refused there.
    std::optional<std::string_view> quoted()
    {
        if (!take('"'))
            return std::nullopt;
        std::size_t end = m_text.find('"', m_at);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string_view contents = m_text.substr(m_at, end - m_at);
        m_at = end + 1;
        return contents;
    }

    // A whole number from 0 to `highest` as dump() writes it: "0", or digits with no leading zero.
    // A sign, a fraction, an exponent or a leading zero leaves a byte that the caller's next step
    // refuses.
    std::optional<std::int64_t> count(std::int64_t highest)
    {
        // Ten digits hold every bound (at most 1000000000) and cannot overflow.
        constexpr std::size_t mostDigits = 10;
        std::size_t start = m_at;
        std::int64_t value = 0;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
            if (m_at - start == mostDigits || (m_at > start && m_text[start] == '0'))
                return std::nullopt;
            value = value * 10 + (m_text[m_at] - '0');
            ++m_at;
        }
        if (m_at == start || value > highest)
            return std::nullopt;
        return value;
    }

private:
    std::string_view m_text;
    std::size_t m_at { 0 };
};

// The ids in the order written, each once: the first of a repeat is kept, as invFromJson keeps it.
std::vector<std::string> firstOfEach(std::vector<std::string_view> const& ids)
{
    std::vector<std::string> items;
    items.reserve(ids.size());
    constexpr std::size_t scannedUpTo = 16;
    if (ids.size() <= scannedUpTo) {
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i), ids[i]) == ids.begin() + static_cast<std::ptrdiff_t>(i))
                items.emplace_back(ids[i]);
        return items;
    }
    TextIndex<std::vector<std::string_view>> seen(ids, ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (seen.add(ids[i], i))
            items.emplace_back(ids[i]);
    return items;
}

std::optional<std::vector<std::string>> writtenInv(std::string_view text)
{
    WrittenText in(text);
    if (!in.take('['))
        return std::nullopt;
    std::vector<std::string_view> ids;
    // Commas only ever separate the entries of the written form: an upper bound, and exact there.
    ids.reserve(std::min<std::size_t>(Limits::maxItems, static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1));
    if (!in.take(']')) {
        do {
            if (ids.size() == Limits::maxItems)
                return std::nullopt;
            auto id = in.quoted();
            if (!id || !syncBounds::isItemId(*id))
                return std::nullopt;
            ids.push_back(*id);
        } while (in.take(','));
        if (!in.take(']'))
            return std::nullopt;
    }
    if (!in.atEnd())
        return std::nullopt;
    return firstOfEach(ids);
}

// A list of claimed tiers, each once in the order written, and the text at the byte after it.
bool writtenTiers(WrittenText& in, std::vector<int>& tiers)
{
    if (!in.take('['))
        return false;
    if (in.take(']'))
        return true;
    // Gathered first and then copied once: a list grown one tier at a time would allocate several times.
    std::array<bool, Limits::maxTierIndex + 1> claimed {};
    std::array<int, syncBounds::maxTiers> kept;
    std::size_t keptCount = 0;
    std::size_t entries = 0;
    do {
        if (entries == syncBounds::maxTiers)
            return false;
        ++entries;
        auto tier = in.count(Limits::maxTierIndex);
        if (!tier)
            return false;
        if (!claimed[static_cast<std::size_t>(*tier)]) {
            claimed[static_cast<std::size_t>(*tier)] = true;
            kept[keptCount++] = static_cast<int>(*tier);
        }
    } while (in.take(','));
    if (!in.take(']'))
        return false;
    tiers.assign(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(keptCount));
    return true;
}

std::optional<std::map<std::string, SeasonProgress>> writtenSeasons(std::string_view text)
{
    WrittenText in(text);
    if (!in.take('{'))
        return std::nullopt;
    std::map<std::string, SeasonProgress> seasons;
    if (!in.take('}')) {
        std::string_view previous;
        do {
            if (seasons.size() == Limits::maxSeasons)
                return std::nullopt;
            auto key = in.quoted();
            // Each key once and in std::map's order, as dump() writes them: a repeated key (which the
            // JSON reader would settle one way or the other) is not the written form.
            if (!key || !syncBounds::isSeasonKey(*key) || (!seasons.empty() && !(previous < *key)))
                return std::nullopt;
            previous = *key;
            // The members in dump()'s order, which is std::map's: free, prem, pts.
            SeasonProgress progress;
            if (!in.take(":{\"free\":") || !writtenTiers(in, progress.free) || !in.take(",\"prem\":")
                || !writtenTiers(in, progress.prem) || !in.take(",\"pts\":"))
                return std::nullopt;
            auto points = in.count(Limits::maxCount);
            if (!points || !in.take('}'))
                return std::nullopt;
            progress.pts = *points;
            seasons.emplace_hint(seasons.end(), *key, std::move(progress));
        } while (in.take(','));
        if (!in.take('}'))
            return std::nullopt;
    }
    if (!in.atEnd())
        return std::nullopt;
    return seasons;
}

std::optional<DailyState> writtenDaily(std::string_view text)
{
    WrittenText in(text);
    DailyState daily;
    if (!in.take("{\"last\":"))
        return std::nullopt;
    auto last = in.quoted();
    if (!last || !(last->empty() || isDayKey(*last)) || !in.take(",\"step\":"))
        return std::nullopt;
    auto step = in.count(syncBounds::maxDailyStep);
    if (!step || !in.take(",\"total\":"))
        return std::nullopt;
    auto total = in.count(Limits::maxCount);
    if (!total || !in.take('}') || !in.atEnd())
        return std::nullopt;
    daily.last = *last;
    daily.step = static_cast<int>(*step);
    daily.total = *total;
    return daily;
}

}

std::optional<GameState> readWrittenState(std::string_view inv, std::string_view seasons, std::string_view daily)
{
    auto items = writtenInv(inv);
    if (!items)
        return std::nullopt;
    auto progress = writtenSeasons(seasons);
    if (!progress)
        return std::nullopt;
    auto calendar = writtenDaily(daily);
    if (!calendar)
        return std::nullopt;
    return GameState { std::move(*items), std::move(*progress), std::move(*calendar) };
}

Result<GameState> readStoredState(std::string_view inv, std::string_view seasons, std::string_view daily)
{
    if (auto state = readWrittenState(inv, seasons, daily))
        return std::move(*state);
    return gameStateFromColumns(inv, seasons, daily);
}

}
