// Any stored text must load as a meta record the layer can use, the same as the plain reader over a
// document tree would load it, keep its loaded form through its own write, and stay usable through
// the wallet's operations.
#include "fuzz/MetaRecordReference.h"
#include "meta/record/MetaStore.h"
#include "platform/InMemoryKeyValueStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace lexorb;

constexpr char key[] = "tarnel.vm.lexorb";

void require(bool condition, char const* broken)
{
    if (condition)
        return;
    std::fprintf(stderr, "meta record fuzz: %s\n", broken);
    std::abort();
}

void requireUsable(MetaRecord const& record)
{
    require(record.gems >= 0 && record.gems <= largestWholeNumber, "gems out of range");
    require(record.pend >= -largestWholeNumber && record.pend <= largestWholeNumber, "pend out of range");
    require(record.seq >= 0 && record.daily.total >= 0, "a counter below 0");
    require(record.daily.step >= 0 && record.daily.step <= 6, "daily step outside the week");
    require(std::set<std::string>(record.inv.begin(), record.inv.end()).size() == record.inv.size(), "an item owned twice");
    std::set<std::string> slots, seasons;
    for (auto const& entry : record.eq)
        require(slots.insert(entry.first).second, "a slot equipped twice");
    for (auto const& [seasonKey, progress] : record.seasons) {
        require(seasons.insert(seasonKey).second, "a season twice");
        require(progress.pts >= 0, "season points below 0");
        for (int tier : progress.free)
            require(tier >= 0, "a free tier below 0");
        for (int tier : progress.prem)
            require(tier >= 0, "a premium tier below 0");
    }
    // Kept keys: none (null, the default) or an object of them.
    auto keptKeys = [](OrderedJson const& kept) { return kept.is_null() || kept.is_object(); };
    require(keptKeys(record.unknownKeys) && keptKeys(record.daily.unknownKeys), "kept keys neither none nor an object");
    for (auto const& entry : record.seasons)
        require(keptKeys(entry.second.unknownKeys), "a season's kept keys neither none nor an object");
}

std::string storedText(KeyValueStore const& store)
{
    auto text = store.read(key);
    require(text && text.value(), "written record missing from the store");
    return *text.value();
}

// The track of a base season, as the layer builds it for two slots.
std::vector<RewardTier> const& track()
{
    static std::vector<RewardTier> const tiers {
        { 10, Reward::gems(20), std::nullopt }, { 25, Reward::coins(200), Reward::ofItem("winter-scene-deluxe") },
        { 45, Reward::ofItem("winter-scene"), std::nullopt }, { 70, Reward::gems(30), Reward::gems(80) },
    };
    return tiers;
}

// A few operations of a player, chosen by the input's own bytes so every input replays the same way.
void operate(MetaStore& store, std::string_view input)
{
    std::uint64_t seed = 1469598103934665603ull;
    for (unsigned char byte : input)
        seed = (seed ^ byte) * 1099511628211ull;
    auto roll = [&](int sides) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(sides));
    };
    std::string seasonKey = store.record().seasons.empty() || roll(2) ? "winter-2026" : store.record().seasons.front().first;
    Moment day = momentFromMs(1'800'000'000'000 + static_cast<std::int64_t>(roll(400)) * 86'400'000);
    for (int move = 0; move < 10; ++move) {
        std::int64_t gemsBefore = store.record().gems;
        switch (roll(8)) {
        case 0: store.give(Reward::gems(roll(500))); break;
        case 1: store.give(Reward::ofItem(roll(2) ? "winter-scene" : "fx-winter")); break;
        case 2: {
            std::int64_t price = roll(2) ? gemsBefore : roll(1000);
            bool spent = store.spend(price);
            require(spent == (price <= gemsBefore), "spend decided against the balance");
            require(store.record().gems == (spent ? gemsBefore - price : gemsBefore), "spend moved the balance wrongly");
            break;
        }
        case 3: store.addPoints(seasonKey, roll(40) - 5 + 0.5 * roll(2)); break;
        case 4:
            for (auto const& ready : store.claimable(seasonKey, track()))
                require(store.claim(seasonKey, track(), ready.tier, ready.column).has_value(), "a claimable reward did not pay");
            break;
        case 5: store.claim(seasonKey, track(), roll(6) - 1, roll(2) ? Column::Free : Column::Premium); break;
        case 6: {
            bool ready = store.dailyReady(day);
            require(store.claimDaily(day).has_value() == ready, "a daily claim against its readiness");
            require(!store.dailyReady(day), "a claimed day is still ready");
            day = momentFromMs(msOf(day) + (1 + roll(3)) * 86'400'000);
            break;
        }
        default: store.equip(roll(2) ? "scene" : "letters", roll(2) ? std::optional<std::string>("winter-scene") : std::nullopt); break;
        }
        requireUsable(store.record());
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<char const*>(data), size);
    InMemoryKeyValueStore memory;
    (void)memory.write(key, input);

    MetaStore store(memory, "lexorb", [](std::int64_t amount) { require(amount > 0, "a coin reward of nothing"); });
    require(storedText(memory) == input, "a load changed the stored text");
    requireUsable(store.record());
    // The streaming reader and writer agree with the plain ones over a document tree.
    require(store.record() == reference::metaRecordFromText(input), "the reader differs from the tree reader");
    require(metaRecordText(store.record()) == jsonText(metaRecordJson(store.record())), "the writer differs from the tree's dump");

    // The loaded record survives its own write unchanged, and writes the same text again.
    MetaRecord loaded = store.record();
    store.save();
    std::string firstText = storedText(memory);
    require(store.load() == loaded, "the record changed through its own write");
    store.save();
    require(storedText(memory) == firstText, "the written text changed on the second write");

    // Every change was written: the store holds the played record, but for season entries that were
    // only looked at (creating one alone does not save).
    operate(store, input);
    MetaRecord played = store.record();
    MetaRecord stored = metaRecordFromText(storedText(memory));
    std::erase_if(played.seasons, [&](auto const& entry) {
        return entry.second == SeasonProgress {} && !stored.progress(entry.first);
    });
    require(stored == played, "the played record is not what the store holds");
    return 0;
}
