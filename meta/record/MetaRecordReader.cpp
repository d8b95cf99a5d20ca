// Reading the MetaRecord from its stored text. The record is the player's wallet: a damaged field
// must never cost the rest of it, so each field is judged on its own and falls back to its default.
#include "meta/record/MetaRecord.h"

#include "meta/json/JsonCapture.h"

#include <algorithm>
#include <climits>

namespace lexorb {

namespace {

// A count that is not a whole number of 0 or more is damage: it keeps its default.
std::int64_t countOr(OrderedJson const& value, std::int64_t fallback)
{
    auto number = wholeNumber(value);
    return number && *number >= 0 ? *number : fallback;
}

// Reads the stored text as a stream, straight into the record: the record is read at every start
// and a document tree of it costs several times the reading itself. What this reader does not know is
// captured as JSON and carried along. A key given twice takes the later value, as in a parsed object.
class RecordReader final : public nlohmann::json_sax<OrderedJson> {
public:
    // The record, or a new one when the text was no object or its `v` was not 1.
    MetaRecord take()
    {
        if (!m_isObject || !m_versionOne)
            return MetaRecord {};
        dropUnkept(m_record.eq, m_eqKept);
        dropUnkept(m_record.seasons, m_seasonKept);
        return std::move(m_record);
    }

    bool null() override { return scalar(OrderedJson(nullptr)); }
    bool boolean(bool value) override { return scalar(OrderedJson(value)); }
    bool number_integer(number_integer_t value) override { return scalar(OrderedJson(value)); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(OrderedJson(value)); }
    bool number_float(number_float_t value, string_t const&) override { return scalar(OrderedJson(value)); }
    bool string(string_t& value) override { return scalar(OrderedJson(std::move(value))); }
    bool binary(binary_t&) override { return false; }   // never in a JSON text

    bool key(string_t& key) override
    {
        if (m_frames.back() == Frame::Capture)
            m_capture.key(key);
        else if (m_frames.back() != Frame::Skip)
            m_key = std::move(key);
        return true;
    }

    bool start_object(std::size_t) override { return open(Container::Object); }
    bool start_array(std::size_t) override { return open(Container::Array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, std::string const&, nlohmann::detail::exception const&) override { return false; }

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
            if (value.is_string() && !m_record.owns(value.get_ref<std::string const&>()))
                m_record.inv.push_back(std::move(value.get_ref<std::string&>()));
            break;
        case Frame::Eq:
            if (value.is_string())
                setEquipped(value.get<std::string>());
            else
                dropEquipped();
            break;
        case Frame::Daily: dailyValue(value); break;
        case Frame::Seasons: dropSeason(); break;   // a season's progress must be an object
        case Frame::Progress: progressValue(value); break;
        case Frame::TierList:
            if (auto number = wholeNumber(value); number && *number >= 0 && *number <= INT_MAX)
                m_tiers->push_back(static_cast<int>(*number));
            break;
        case Frame::Skip: break;
        case Frame::Capture:
            m_capture.scalar(std::move(value));
            break;
        }
        return true;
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
            m_record.inv.clear();
        else if (m_key == "eq")
            m_record.eq.clear();
        else if (m_key == "fx")
            m_record.fx = value.is_string() ? value.get<std::string>() : "auto";
        else if (m_key == "daily")
            m_record.daily = DailyState {};
        else if (m_key == "seasons")
            m_record.seasons.clear();
        else if (m_key == "pend")
            m_record.pend = wholeNumber(value).value_or(0);   // may be negative: more spent than gained
        else if (m_key == "synced")
            m_record.synced = value.is_boolean() && value.get<bool>();
        else if (m_key == "seq")
            m_record.seq = countOr(value, 0);
        else
            m_record.unknownKeys[m_key] = std::move(value);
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
            daily.unknownKeys[m_key] = std::move(value);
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
            progress.unknownKeys[m_key] = std::move(value);
    }

    bool open(Container container)
    {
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
                m_record.inv.clear();
                next = Frame::Inv;
            } else if (m_key == "eq" && isObject) {
                m_record.eq.clear();
                m_eqKept.clear();
                next = Frame::Eq;
            } else if (m_key == "daily" && isObject) {
                m_record.daily = DailyState {};
                next = Frame::Daily;
            } else if (m_key == "seasons" && isObject) {
                m_record.seasons.clear();
                m_seasonKept.clear();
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
        if (m_frames.back() == Frame::Capture) {
            if (!m_capture.end())
                return true;
            (*m_captureInto)[m_captureKey] = m_capture.take();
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
        m_captureKey = m_key;
        return Frame::Capture;
    }

    static bool isKnownTopKey(std::string const& key)
    {
        for (char const* known : { "v", "gems", "inv", "eq", "fx", "daily", "seasons", "pend", "synced", "seq" })
            if (key == known)
                return true;
        return false;
    }

    // Entries of `eq` and `seasons` stay in the place of their key's first appearance, as in a parsed
    // object, even when a later value of the key replaces them; a value of the wrong type leaves its
    // entry unkept, and unkept entries are dropped at the end.
    template<typename Value>
    static std::size_t entryOf(std::vector<std::pair<std::string, Value>>& entries, std::vector<bool>& kept, std::string const& key)
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first == key)
                return i;
        entries.emplace_back(key, Value {});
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

    void setEquipped(std::string item)
    {
        std::size_t at = entryOf(m_record.eq, m_eqKept, m_key);
        m_record.eq[at].second = std::move(item);
        m_eqKept[at] = true;
    }
    void dropEquipped() { m_eqKept[entryOf(m_record.eq, m_eqKept, m_key)] = false; }

    // The entry of the season under the current key, emptied for its new value.
    std::size_t seasonSlot()
    {
        std::size_t at = entryOf(m_record.seasons, m_seasonKept, m_key);
        m_record.seasons[at].second = SeasonProgress {};
        m_seasonKept[at] = true;
        return at;
    }
    void dropSeason() { m_seasonKept[entryOf(m_record.seasons, m_seasonKept, m_key)] = false; }

    MetaRecord m_record;
    std::vector<bool> m_eqKept;       // per entry of m_record.eq
    std::vector<bool> m_seasonKept;   // per entry of m_record.seasons
    bool m_isObject { false };
    bool m_versionOne { false };
    std::vector<Frame> m_frames;
    std::string m_key;
    std::size_t m_season { 0 };          // the season whose progress is being read
    std::vector<int>* m_tiers { nullptr };   // the tier list being read
    JsonCapture m_capture;
    OrderedJson* m_captureInto { nullptr };
    std::string m_captureKey;
};

}

MetaRecord metaRecordFromText(std::string_view text)
{
    if (nestsTooDeep(text))
        return MetaRecord {};
    RecordReader reader;
    bool parsed = OrderedJson::sax_parse(text.data(), text.data() + text.size(), &reader);
    return parsed ? reader.take() : MetaRecord {};
}

}
