/*
 * Holds one game's record in memory and writes it back whole under its key after a change.
 * Rewards, spending, equipment, season points and daily gifts all edit that one record. A claim
 * first marks itself in the record and then calls give(), whose save stores the mark along with
 * the reward. Reading a season may add an empty entry for it, which stays in memory until the next
 * save.
 */
#include "meta/record/MetaStore.h"

#include "common/DayKey.h"

#include <algorithm>
#include <cmath>

namespace lexorb {

namespace {

bool contains(std::vector<int> const& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Rounded to a whole number with halves going up, and never below 0. Not-a-number adds nothing;
// a sum past 2^53 stops there, where the page could no longer count in ones.
std::int64_t pointsToAdd(double amount)
{
    // Negated so that not-a-number, which fails every comparison, returns here too.
    if (!(amount > 0))
        return 0;
    double rounded = std::floor(amount + 0.5);
    // Compared before the cast, since converting a double beyond the integer's range is undefined;
    // infinity also ends here.
    return rounded >= static_cast<double>(largestWholeNumber) ? largestWholeNumber : static_cast<std::int64_t>(rounded);
}

}

MetaStore::MetaStore(KeyValueStore& store, std::string const& gameId, CoinHandler onCoins)
    : m_store(store)
    , m_key(std::string(metaRecordKeyPrefix) + gameId)
    , m_onCoins(std::move(onCoins))
{
    load();
}

MetaRecord const& MetaStore::load()
{
    auto stored = m_store.read(m_key);
    m_record = stored && stored.value() ? metaRecordFromText(*stored.value()) : MetaRecord {};
    return m_record;
}

void MetaStore::save()
{
    (void)m_store.write(m_key, metaRecordText(m_record));
}

void MetaStore::give(Reward const& reward)
{
    switch (reward.kind) {
    case Reward::Kind::Gems:
        m_record.gems += reward.amount;
        // Moves with `gems` by the same amount, here and in spend(): a gain of 50 and then a spend
        // of 80 leave `pend` at -30.
        m_record.pend += reward.amount;
        break;
    case Reward::Kind::Coins:
        if (m_onCoins)
            m_onCoins(reward.amount);
        break;
    case Reward::Kind::Item:
        if (!m_record.owns(reward.item))
            m_record.inv.push_back(reward.item);
        break;
    }
    // Needed for every kind, even coins or an item already owned: claim() and claimDaily() leave
    // their own changes for this write.
    save();
}

// All or nothing: too few gems changes nothing. A price of 0 succeeds.
bool MetaStore::spend(std::int64_t amount)
{
    // A negative price would be a gift; no caller means one.
    if (amount < 0 || m_record.gems < amount)
        return false;
    m_record.gems -= amount;
    m_record.pend -= amount;
    save();
    return true;
}

// A slot already filled keeps its place in the stored order; no item id removes the slot's entry.
void MetaStore::equip(std::string const& slot, std::optional<std::string> const& itemId)
{
    auto entry = std::find_if(m_record.eq.begin(), m_record.eq.end(), [&](auto const& e) { return e.first == slot; });
    if (itemId) {
        if (entry != m_record.eq.end())
            entry->second = *itemId;
        else
            m_record.eq.emplace_back(slot, *itemId);
    } else if (entry != m_record.eq.end()) {
        m_record.eq.erase(entry);
    }
    save();
}

// The reference points into the `seasons` vector, so adding another season or loading again can
// leave it dangling.
SeasonProgress& MetaStore::season(std::string const& seasonKey)
{
    if (auto* progress = m_record.progress(seasonKey))
        return *progress;
    return m_record.seasons.emplace_back(seasonKey, SeasonProgress {}).second;
}

std::int64_t MetaStore::addPoints(std::string const& seasonKey, double amount)
{
    SeasonProgress& progress = season(seasonKey);
    // Each amount is rounded on its own: adding 0.4 twice adds 0, adding 2.5 adds 3.
    progress.pts = std::min(largestWholeNumber, progress.pts + pointsToAdd(amount));
    std::int64_t total = progress.pts;
    save();
    return total;
}

std::vector<ClaimableReward> MetaStore::claimable(std::string const& seasonKey, std::vector<RewardTier> const& track)
{
    SeasonProgress const& progress = season(seasonKey);
    std::vector<ClaimableReward> ready;
    for (std::size_t i = 0; i < track.size(); ++i) {
        RewardTier const& tier = track[i];
        // Skips rather than stops, so the track need not be sorted by points.
        if (tier.pts > progress.pts)
            continue;
        int index = static_cast<int>(i);
        if (!contains(progress.free, index))
            ready.push_back({ index, Column::Free });
        if (tier.premium && !contains(progress.prem, index))
            ready.push_back({ index, Column::Premium });
    }
    return ready;
}

std::optional<Reward> MetaStore::claim(std::string const& seasonKey, std::vector<RewardTier> const& track, int tier, Column column)
{
    if (tier < 0 || static_cast<std::size_t>(tier) >= track.size())
        return std::nullopt;
    RewardTier const& reached = track[static_cast<std::size_t>(tier)];
    SeasonProgress& progress = season(seasonKey);
    if (progress.pts < reached.pts)
        return std::nullopt;
    if (column == Column::Premium) {
        if (!reached.premium || contains(progress.prem, tier))
            return std::nullopt;
        progress.prem.push_back(tier);
        Reward reward = *reached.premium;
        give(reward);
        return reward;
    }
    if (contains(progress.free, tier))
        return std::nullopt;
    progress.free.push_back(tier);
    Reward reward = reached.free;
    give(reward);
    return reward;
}

bool MetaStore::dailyReady(Moment now) const
{
    return m_record.daily.last != dayKeyOf(now);
}

std::optional<Reward> MetaStore::claimDaily(Moment now)
{
    if (!dailyReady(now))
        return std::nullopt;
    DailyState& daily = m_record.daily;
    // A load keeps `step` within 0..6; a merge from elsewhere might not, so it is folded in again.
    int step = (daily.step % 7 + 7) % 7;
    Reward gift = Reward::gems(dailyGifts[step]);
    daily.last = dayKeyOf(now);
    // Steps follow claims, not dates: missed days do not reset the calendar, and step 6 is
    // followed by 0.
    daily.step = (step + 1) % 7;
    daily.total += 1;
    give(gift);
    return gift;
}

}
