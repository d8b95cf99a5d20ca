// MetaStore: owns the MetaRecord of one host game. It loads the record once, keeps it in memory as the
// only truth, writes it whole after every change, and offers the wallet, inventory, season and daily
// gift operations that the track, the shop and the sync are built from. Coins are not kept here: a
// coin reward is handed to the host's callback.
#pragma once

#include "meta/record/MetaRecord.h"
#include "meta/record/Reward.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {

class MetaStore {
public:
    using CoinHandler = std::function<void(std::int64_t amount)>;

    // Loads the record under "tarnel.vm." + the game id at once. Without `onCoins` coin rewards are lost.
    // `store` must outlive this object.
    MetaStore(KeyValueStore& store, std::string const& gameId, CoinHandler onCoins);

    std::string const& key() const { return m_key; }
    MetaRecord const& record() const { return m_record; }
    // For the few writers outside the wallet (the effect mode, a sync merge); call save() after.
    MetaRecord& record() { return m_record; }

    // Reads and merges the stored record, replacing the one in memory. A failing read gives a new
    // record.
    MetaRecord const& load();
    // Writes the whole record. A failure is dropped; the record in memory stays current and the next
    // change writes it again.
    void save();

    bool owns(std::string const& itemId) const { return m_record.owns(itemId); }
    // Gems: balance and `pend` grow. Coins: handed to the host; the record does not change. Item:
    // appended unless owned. Saves in every case.
    void give(Reward const&);
    // False, changing nothing, when the balance is smaller than the amount (or the amount is negative).
    bool spend(std::int64_t amount);
    // Sets a slot's item, or clears it with none; saves.
    void equip(std::string const& slot, std::optional<std::string> const& itemId);
    // The progress of a season, created in memory when missing (creation alone does not save). The
    // reference stays valid until the next call that may create a season.
    SeasonProgress& season(std::string const& seasonKey);
    // Adds the amount rounded to whole points (halves up) and never below 0; saves; the new total.
    std::int64_t addPoints(std::string const& seasonKey, double amount);
    // The rewards of reached tiers not yet claimed, by tier, free before premium.
    std::vector<ClaimableReward> claimable(std::string const& seasonKey, std::vector<RewardTier> const& track);
    // Pays one reward when its tier is reached and it is unclaimed; none otherwise.
    std::optional<Reward> claim(std::string const& seasonKey, std::vector<RewardTier> const& track, int tier, Column);
    // True when no gift was claimed on the moment's local day.
    bool dailyReady(Moment) const;
    // The day's gift, paid and recorded; none when it was already claimed that day.
    std::optional<Reward> claimDaily(Moment);

private:
    KeyValueStore& m_store;
    std::string m_key;
    CoinHandler m_onCoins;
    MetaRecord m_record;
};

inline constexpr std::string_view metaRecordKeyPrefix = "tarnel.vm.";

}
