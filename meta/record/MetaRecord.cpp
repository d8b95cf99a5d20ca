// Writing the MetaRecord, and the lookups of its lists (reading is in MetaRecordReader.cpp).
#include "meta/record/MetaRecord.h"

#include "meta/json/JsonWriter.h"

#include <algorithm>

namespace lexorb {

namespace {

// Kept keys follow the known ones. One that shares a known key's name can only be put there by
// code, never by a load; the known field wins.
void appendUnknown(OrderedJson& object, OrderedJson const& unknownKeys)
{
    // Anything but an object, null for instance, counts as having no kept keys.
    if (!unknownKeys.is_object())
        return;
    // The known fields must already be in the object, since this lookup is what lets them win.
    for (auto const& entry : unknownKeys.items())
        if (!object.contains(entry.key()))
            object[entry.key()] = entry.value();
}

}

// Goes through the whole list in the worst case, comparing ids exactly.
bool MetaRecord::owns(std::string_view itemId) const
{
    return std::find(inv.begin(), inv.end(), itemId) != inv.end();
}

// The pointer leads into the record itself, so it holds only as long as that entry of eq stays in
// place. Null means that the slot has no entry.
std::string const* MetaRecord::equippedId(std::string_view slot) const
{
    for (auto const& entry : eq)
        if (entry.first == slot)
            return &entry.second;
    return nullptr;
}

SeasonProgress const* MetaRecord::progress(std::string_view seasonKey) const
{
    for (auto const& entry : seasons)
        if (entry.first == seasonKey)
            return &entry.second;
    return nullptr;
}

// Never adds an entry: a season without progress gives null here too.
SeasonProgress* MetaRecord::progress(std::string_view seasonKey)
{
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting const away is allowed because the record is not const here.
    return const_cast<SeasonProgress*>(std::as_const(*this).progress(seasonKey));
}

OrderedJson seasonProgressJson(SeasonProgress const& progress)
{
    OrderedJson json = OrderedJson::object();
    json["pts"] = progress.pts;
    json["free"] = progress.free;
    json["prem"] = progress.prem;
    appendUnknown(json, progress.unknownKeys);
    return json;
}

// The order of the assignments is the order of the keys in the result, and metaRecordText repeats
// it by hand. A new field has to go into both functions at the same place.
OrderedJson metaRecordJson(MetaRecord const& record)
{
    OrderedJson eq = OrderedJson::object();
    for (auto const& [slot, item] : record.eq)
        eq[slot] = item;

    OrderedJson daily = OrderedJson::object();
    daily["last"] = record.daily.last;
    daily["step"] = record.daily.step;
    daily["total"] = record.daily.total;
    // Unknown keys are kept at the level they belong to: here, in each season and in the record as
    // a whole.
    appendUnknown(daily, record.daily.unknownKeys);

    OrderedJson seasons = OrderedJson::object();
    for (auto const& [key, progress] : record.seasons)
        seasons[key] = seasonProgressJson(progress);

    OrderedJson json = OrderedJson::object();
    json["v"] = MetaRecord::version;
    json["gems"] = record.gems;
    json["inv"] = record.inv;
    json["eq"] = std::move(eq);
    json["fx"] = record.fx;
    json["daily"] = std::move(daily);
    json["seasons"] = std::move(seasons);
    json["pend"] = record.pend;
    json["synced"] = record.synced;
    json["seq"] = record.seq;
    // A zero att and an empty ep are left out altogether, and metaRecordText makes the same two
    // tests.
    if (record.att != 0)
        json["att"] = record.att;
    if (!record.ep.empty())
        json["ep"] = record.ep;
    // Comes last, so that att and ep are already in place when the kept keys are checked against
    // the object.
    appendUnknown(json, record.unknownKeys);
    return json;
}

std::string metaRecordText(MetaRecord const& record)
{
    // Written straight to text, in the order and form metaRecordJson gives, without building the tree.
    JsonWriter out;
    // A rough guess to spare the text from growing in steps: 10 items and 2 seasons reserve 256 +
    // 240 + 128 = 624 characters. A longer record still fits, as the string grows.
    out.text.reserve(256 + record.inv.size() * 24 + record.seasons.size() * 64);
    out.open('{');
    out.key("v").number(MetaRecord::version);
    out.key("gems").number(record.gems);
    out.key("inv").open('[');
    for (auto const& id : record.inv)
        out.item().string(id);
    out.close(']');
    out.key("eq").open('{');
    for (auto const& [slot, item] : record.eq)
        out.key(slot).string(item);
    out.close('}');
    out.key("fx").string(record.fx);
    out.key("daily").open('{');
    out.key("last").string(record.daily.last);
    out.key("step").number(record.daily.step);
    out.key("total").number(record.daily.total);
    // Text already written cannot be searched for a key the way appendUnknown searches its object,
    // so the known names are listed here. A field added above must be added to its list as well.
    out.unknown(record.daily.unknownKeys, { "last", "step", "total" });
    out.close('}');
    out.key("seasons").open('{');
    for (auto const& [seasonKey, progress] : record.seasons) {
        out.key(seasonKey).open('{');
        out.key("pts").number(progress.pts);
        out.key("free").tiers(progress.free);
        out.key("prem").tiers(progress.prem);
        out.unknown(progress.unknownKeys, { "pts", "free", "prem" });
        out.close('}');
    }
    out.close('}');
    out.key("pend").number(record.pend);
    out.key("synced").boolean(record.synced);
    out.key("seq").number(record.seq);
    if (record.att != 0)
        out.key("att").number(record.att);
    if (!record.ep.empty())
        out.key("ep").string(record.ep);
    out.unknown(record.unknownKeys, { "v", "gems", "inv", "eq", "fx", "daily", "seasons", "pend", "synced", "seq", "att", "ep" });
    out.close('}');
    // The text is a member of the local writer, so a plain return would copy it; the move hands
    // its buffer over.
    return std::move(out.text);
}

}
