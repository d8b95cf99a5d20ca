// Reading the MetaRecord from its stored text. The record is the player's wallet: a damaged field
// must never cost the rest of it, so each field is judged on its own and falls back to its default.
#include "meta/record/MetaRecord.h"

#include "meta/json/JsonCapture.h"
#include "meta/record/EntryIndex.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/stream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace lexorb {

namespace {

// A count that is not a whole number of 0 or more is damage: it keeps its default.
std::int64_t countOr(OrderedJson const& value, std::int64_t fallback)
{
    auto number = wholeNumber(value);
    return number && *number >= 0 ? *number : fallback;
}

// Whether a string read from the text is well-formed UTF-8. RapidJSON checks the bytes of the text
// only when asked to, byte by byte, and lets an escaped lone surrogate (\udc00) through as the UTF-8
// form of the surrogate, which is no character. Checking each string as it arrives costs far less
// and finds both: escapes only ever add whole characters, so the string is well-formed exactly when
// the text's own bytes were and no escape made a surrogate.
bool isUtf8(char const* text, std::size_t length)
{
    // Plain ASCII, as nearly every string of a record is, is seen eight bytes at a time.
    std::uint64_t highBits = 0;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text + i, 8);
        highBits |= eight;
    }
    for (; i < length; ++i)
        highBits |= static_cast<unsigned char>(text[i]);
    if ((highBits & 0x8080808080808080u) == 0)
        return true;
    struct Discard {
        void Put(char) { }
    } discard;
    rapidjson::MemoryStream stream(text, length);
    while (stream.Tell() < length)
        if (!rapidjson::UTF8<>::Validate(stream, discard))
            return false;
    return true;
}

// Reads the stored text as a stream, straight into the record: the record is read at every start
// and a document tree of it costs several times the reading itself. What this reader does not know is
// captured as JSON and carried along. A key given twice takes the later value, as in a parsed object.
// Numbers arrive as nlohmann's JSON types would hold them (a negative integer signed, any other
// unsigned, the rest as floats), so the captured values write back as they were read.
class RecordReader final {
public:
    RecordReader()
    {
        m_frames.reserve(8);   // a record nests four deep; captured values keep their own nesting
        m_tierScratch.reserve(32);
    }

    // The record, or a new one when the text was no object or its `v` was not 1.
    MetaRecord take()
    {
        if (!m_isObject || !m_versionOne)
            return MetaRecord {};
        dropUnkept(m_record.eq, m_eqKept);
        dropUnkept(m_record.seasons, m_seasonKept);
        return std::move(m_record);
    }

    // RapidJSON's handler: each returns false to stop the reading, which then counts as failed.
    bool Null() { return scalar(OrderedJson(nullptr)); }
    bool Bool(bool value) { return scalar(OrderedJson(value)); }
    // Numbers come as their text (see readRecord) and are read here the way nlohmann's JSON
    // reads them: a whole number that fits std::int64_t when negative or std::uint64_t otherwise as
    // that, anything else by the tree reader's own lexer, to the nearest double.
    bool RawNumber(char const* text, rapidjson::SizeType length, bool)
    {
        std::string_view token(text, length);
        if (token.find_first_of(".eE") == std::string_view::npos) {
            std::int64_t negative;
            std::uint64_t positive;
            bool fits = token.front() == '-' ? readsWhole(token, negative) : readsWhole(token, positive);
            if (fits)
                return token.front() == '-' ? number(negative) : number(positive);
        }
        OrderedJson value = OrderedJson::parse(token.begin(), token.end(), nullptr, /* allow_exceptions */ false);
        if (!value.is_number_float())
            return false;   // past a double's range: no reader takes the text
        return number(value.get<double>());
    }
    // A handler must have these; with numbers asked for as text RapidJSON never calls them. Its own
    // reading of doubles goes wrong where the digits are all zero ("0e300" comes out near 1e281).
    bool Int(int) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint(unsigned) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool String(char const* text, rapidjson::SizeType length, bool)
    {
        if (!isUtf8(text, length))
            return false;
        return string(std::string_view(text, length));
    }

    bool Key(char const* text, rapidjson::SizeType length, bool)
    {
        if (!isUtf8(text, length))
            return false;
        if (m_frames.back() == Frame::Capture)
            m_capture.key(std::string(text, length));
        else if (m_frames.back() != Frame::Skip)
            m_key = std::string_view(text, length);
        return true;
    }

    bool StartObject() { return open(Container::Object); }
    bool StartArray() { return open(Container::Array); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    enum class Frame { Top, Inv, Eq, Daily, Seasons, Progress, TierList, Skip, Capture };
    enum class Container { Object, Array };

    // A value that is not a container, in the innermost frame under the last key.
    bool scalar(OrderedJson value)
    {
        if (m_frames.empty())
            return m_isObject = false;   // the text is a single scalar: no record at all
        switch (m_frames.back()) {
        case Frame::Top: topValue(value); break;
        case Frame::Inv:
            break;   // only strings are item ids, and they come through string()
        case Frame::Eq:
            dropEquipped();   // strings come through string()
            break;
        case Frame::Daily: dailyValue(value); break;
        case Frame::Seasons: dropSeason(); break;   // a season's progress must be an object
        case Frame::Progress: progressValue(value); break;
        case Frame::TierList: addTier(wholeNumber(value)); break;
        case Frame::Skip: break;
        case Frame::Capture:
            m_capture.scalar(std::move(value));
            break;
        }
        return true;
    }

    template<typename Whole>
    static bool readsWhole(std::string_view token, Whole& value)
    {
        auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        return error == std::errc {} && end == token.data() + token.size();
    }

    // A number: std::int64_t, std::uint64_t or double, the types nlohmann's JSON holds. The tier
    // lists, most of a record's numbers, take them as they come.
    template<typename Number>
    bool number(Number value)
    {
        if (m_frames.empty() || m_frames.back() != Frame::TierList)
            return scalar(OrderedJson(value));
        addTier(wholeNumber(value));
        return true;
    }

    void addTier(std::optional<std::int64_t> number)
    {
        if (number && *number >= 0 && *number <= INT_MAX)
            m_tierScratch.push_back(static_cast<int>(*number));
    }

    // A string: where the record keeps text it goes there without a JSON value in between.
    bool string(std::string_view text)
    {
        if (m_frames.empty())
            return m_isObject = false;
        switch (m_frames.back()) {
        case Frame::Inv:
            addOwned(text);
            return true;
        case Frame::Eq:
            setEquipped(text);
            return true;
        case Frame::Seasons: dropSeason(); return true;
        case Frame::TierList:
        case Frame::Skip: return true;
        case Frame::Top:
        case Frame::Daily:
        case Frame::Progress:
        case Frame::Capture: break;
        }
        return scalar(OrderedJson(std::string(text)));
    }

    void topValue(OrderedJson& value)
    {
        if (m_key == "eq")
            m_eqKept.clear();
        else if (m_key == "seasons")
            m_seasonKept.clear();

        if (m_key == "v")
            m_versionOne = wholeNumber(value) == MetaRecord::version;
        else if (m_key == "gems")
            m_record.gems = countOr(value, 0);
        else if (m_key == "inv")
            clearInv();
        else if (m_key == "eq")
            m_record.eq.clear();
        else if (m_key == "fx")
            m_record.fx = value.is_string() ? value.get<std::string>() : "auto";
        else if (m_key == "daily")
            m_record.daily = DailyState {};
        else if (m_key == "seasons")
            clearSeasons();
        else if (m_key == "pend")
            m_record.pend = wholeNumber(value).value_or(0);   // may be negative: more spent than gained
        else if (m_key == "synced")
            m_record.synced = value.is_boolean() && value.get<bool>();
        else if (m_key == "seq")
            m_record.seq = countOr(value, 0);
        else if (m_key == "att")
            m_record.att = countOr(value, 0);
        else if (m_key == "ep")
            m_record.ep = value.is_string() ? value.get<std::string>() : std::string {};
        else
            m_record.unknownKeys[std::string(m_key)] = std::move(value);
    }

    void dailyValue(OrderedJson& value)
    {
        DailyState& daily = m_record.daily;
        if (m_key == "last") {
            daily.last = value.is_string() ? value.get<std::string>() : std::string {};
        } else if (m_key == "step") {
            auto step = wholeNumber(value);
            daily.step = step && *step >= 0 && *step <= 6 ? static_cast<int>(*step) : 0;
        } else if (m_key == "total") {
            daily.total = countOr(value, 0);
        } else {
            daily.unknownKeys[std::string(m_key)] = std::move(value);
        }
    }

    void progressValue(OrderedJson& value)
    {
        SeasonProgress& progress = m_record.seasons[m_season].second;
        if (m_key == "pts")
            progress.pts = countOr(value, 0);
        else if (m_key == "free")
            progress.free.clear();
        else if (m_key == "prem")
            progress.prem.clear();
        else
            progress.unknownKeys[std::string(m_key)] = std::move(value);
    }

    bool open(Container container)
    {
        // Nesting is bounded here rather than by a look over the whole text first: the stop comes
        // before RapidJSON's own recursion goes any deeper.
        if (++m_depth > deepestJsonNesting)
            return false;
        if (m_frames.empty()) {
            if (container != Container::Object)
                return m_isObject = false;
            m_isObject = true;
            m_frames.push_back(Frame::Top);
            return true;
        }
        Frame next = Frame::Skip;
        bool isObject = container == Container::Object;
        switch (m_frames.back()) {
        case Frame::Top:
            if (m_key == "inv" && !isObject) {
                clearInv();
                next = Frame::Inv;
            } else if (m_key == "eq" && isObject) {
                m_record.eq.clear();
                m_eqKept.clear();
                next = Frame::Eq;
            } else if (m_key == "daily" && isObject) {
                m_record.daily = DailyState {};
                next = Frame::Daily;
            } else if (m_key == "seasons" && isObject) {
                clearSeasons();
                next = Frame::Seasons;
            } else if (isKnownTopKey(m_key)) {
                OrderedJson wrong;   // a list or object where something else belongs: the default
                topValue(wrong);
            } else {
                next = startCapture(m_record.unknownKeys, container);
            }
            break;
        case Frame::Eq: dropEquipped(); break;
        case Frame::Daily:
            if (m_key == "last" || m_key == "step" || m_key == "total") {
                OrderedJson wrong;
                dailyValue(wrong);
            } else {
                next = startCapture(m_record.daily.unknownKeys, container);
            }
            break;
        case Frame::Seasons:
            if (isObject) {
                m_season = seasonSlot();
                next = Frame::Progress;
            } else {
                dropSeason();
            }
            break;
        case Frame::Progress: {
            SeasonProgress& progress = m_record.seasons[m_season].second;
            if ((m_key == "free" || m_key == "prem") && !isObject) {
                m_tiers = m_key == "free" ? &progress.free : &progress.prem;
                m_tiers->clear();
                m_tierScratch.clear();
                next = Frame::TierList;
            } else if (m_key == "pts" || m_key == "free" || m_key == "prem") {
                OrderedJson wrong;
                progressValue(wrong);
            } else {
                next = startCapture(progress.unknownKeys, container);
            }
            break;
        }
        case Frame::Capture:
            if (isObject)
                m_capture.startObject();
            else
                m_capture.startArray();
            return true;   // the capture keeps its own nesting
        case Frame::Inv:
        case Frame::TierList:
        case Frame::Skip: break;
        }
        m_frames.push_back(next);
        return true;
    }

    bool close()
    {
        --m_depth;
        if (m_frames.back() == Frame::Capture) {
            if (!m_capture.end())
                return true;
            (*m_captureInto)[m_captureKey] = m_capture.take();
        } else if (m_frames.back() == Frame::TierList) {
            m_tiers->assign(m_tierScratch.begin(), m_tierScratch.end());   // one allocation of the right size
        }
        m_frames.pop_back();
        return true;
    }

    Frame startCapture(OrderedJson& into, Container container)
    {
        m_capture = JsonCapture {};
        if (container == Container::Object)
            m_capture.startObject();
        else
            m_capture.startArray();
        m_captureInto = &into;
        m_captureKey = m_key;   // copied: it goes into the record
        return Frame::Capture;
    }

    static bool isKnownTopKey(std::string_view key)
    {
        for (char const* known : { "v", "gems", "inv", "eq", "fx", "daily", "seasons", "pend", "synced", "seq", "att", "ep" })
            if (key == known)
                return true;
        return false;
    }

    // Entries of `eq` and `seasons` stay in the place of their key's first appearance, as in a parsed
    // object, even when a later value of the key replaces them; a value of the wrong type leaves its
    // entry unkept, and unkept entries are dropped at the end.
    template<typename Value>
    static std::size_t entryOf(std::vector<std::pair<std::string, Value>>& entries, std::vector<bool>& kept, std::string_view key)
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first == key)
                return i;
        entries.emplace_back(std::string(key), Value {});
        kept.push_back(false);
        return entries.size() - 1;
    }
    template<typename Value>
    static void dropUnkept(std::vector<std::pair<std::string, Value>>& entries, std::vector<bool> const& kept)
    {
        std::size_t next = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!kept[i])
                continue;
            if (next != i)
                entries[next] = std::move(entries[i]);
            ++next;
        }
        entries.resize(next);
    }

    void setEquipped(std::string_view item)
    {
        std::size_t at = entryOf(m_record.eq, m_eqKept, m_key);
        m_record.eq[at].second = item;
        m_eqKept[at] = true;
    }
    void dropEquipped() { m_eqKept[entryOf(m_record.eq, m_eqKept, m_key)] = false; }

    void clearInv()
    {
        m_record.inv.clear();
        m_invIndex.clear();
    }
    // An item id of `inv`; one owned twice is kept once, in its first place.
    void addOwned(std::string_view item)
    {
        auto itemAt = [this](std::size_t at) -> std::string_view { return m_record.inv[at]; };
        if (m_invIndex.find(item, itemAt))
            return;
        m_record.inv.emplace_back(item);
        m_invIndex.add(item, itemAt);
    }

    void clearSeasons()
    {
        m_record.seasons.clear();
        m_seasonKept.clear();
        m_seasonIndex.clear();
    }
    // The entry of the season under the current key, made when the key is new. Seasons keep the
    // place of their key's first appearance, as eq's entries do.
    std::size_t seasonEntry()
    {
        auto seasonKey = [this](std::size_t at) -> std::string_view { return m_record.seasons[at].first; };
        if (auto at = m_seasonIndex.find(m_key, seasonKey))
            return *at;
        m_record.seasons.emplace_back(std::string(m_key), SeasonProgress {});
        m_seasonKept.push_back(false);
        m_seasonIndex.add(m_key, seasonKey);
        return m_record.seasons.size() - 1;
    }
    // The entry of the season under the current key, emptied for its new value.
    std::size_t seasonSlot()
    {
        std::size_t known = m_record.seasons.size();
        std::size_t at = seasonEntry();
        if (at < known)
            m_record.seasons[at].second = SeasonProgress {};
        m_seasonKept[at] = true;
        return at;
    }
    void dropSeason() { m_seasonKept[seasonEntry()] = false; }

    MetaRecord m_record;
    std::vector<bool> m_eqKept;       // per entry of m_record.eq
    std::vector<bool> m_seasonKept;   // per entry of m_record.seasons
    bool m_isObject { false };
    int m_depth { 0 };   // objects and lists open, captured ones included
    bool m_versionOne { false };
    std::vector<Frame> m_frames;
    // The last key read. It points into the text, which the reader decodes in place and which outlives it.
    std::string_view m_key;
    EntryIndex m_invIndex;      // of m_record.inv
    EntryIndex m_seasonIndex;   // of m_record.seasons
    std::size_t m_season { 0 };          // the season whose progress is being read
    std::vector<int>* m_tiers { nullptr };   // the tier list being read
    std::vector<int> m_tierScratch;          // its tiers so far
    JsonCapture m_capture;
    OrderedJson* m_captureInto { nullptr };
    std::string m_captureKey;
};

// RapidJSON refuses a number whose exponent passes a double's range even when its digits are all
// zero ("0e400"), which every other reader takes as 0. Such zeros are spelt here as the same float
// zero without the exponent ("0.0  "), leaving every other byte; false when the text holds none. Only
// texts RapidJSON has already refused come here.
bool spellZerosWithoutExponent(std::string& text)
{
    auto isDigit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    bool changed = false;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (inString) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !isDigit(at))
            continue;
        // A number: -? digits (. digits)? ([eE] [+-]? digits)?
        std::size_t end = at + (c == '-');
        bool allZero = true;
        bool hasFraction = false;
        for (; end < text.size(); ++end) {
            if (text[end] == '.' && !hasFraction)
                hasFraction = true;
            else if (isDigit(end))
                allZero = allZero && text[end] == '0';
            else
                break;
        }
        std::size_t exponent = end;
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            ++end;
            if (end < text.size() && (text[end] == '+' || text[end] == '-'))
                ++end;
            bool hasDigits = isDigit(end);
            while (isDigit(end))
                ++end;
            if (allZero && hasDigits) {
                // The exponent takes at least two bytes, room for ".0" where there was no fraction.
                std::fill(text.begin() + static_cast<std::ptrdiff_t>(exponent), text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
                if (!hasFraction)
                    text.replace(exponent, 2, ".0");
                changed = true;
            }
        }
        at = end - 1;
    }
    return changed;
}

// The record of one reading over a copy of the text, or none when it fails; `refusedNumber` says
// whether RapidJSON stopped at a number it holds too big.
struct Reading {
    std::optional<MetaRecord> record;
    bool refusedNumber { false };
};

Reading readRecord(std::string_view text)
{
    // Read in place: strings are decoded over their own text rather than copied out one by one.
    // Numbers are taken as text and read by the handler; strings are checked as UTF-8 by the handler.
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    std::string buffer(text);
    RecordReader reader;
    rapidjson::InsituStringStream stream(buffer.data());
    rapidjson::Reader parser;
    rapidjson::ParseResult result = parser.Parse<flags>(stream, reader);
    if (result.IsError())
        return { std::nullopt, result.Code() == rapidjson::kParseErrorNumberTooBig };
    // The stream ends at a NUL byte, which is no part of a JSON text: the whole text must have been read.
    if (stream.Tell() != buffer.size())
        return {};
    return { reader.take(), false };
}

}

MetaRecord metaRecordFromText(std::string_view text)
{
    // A byte order mark before the text is allowed, as in any JSON text read here.
    constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());

    Reading reading = readRecord(text);
    if (!reading.record && reading.refusedNumber) {
        std::string spelt(text);
        if (spellZerosWithoutExponent(spelt))
            reading = readRecord(spelt);
    }
    return reading.record ? std::move(*reading.record) : MetaRecord {};
}

}
