/*
 * A track is built in two passes: the rewards are laid out with zero points, then each tier gets
 * its points from a scale based on the season's length. Item ids are composed from the season id
 * and the first two slot ids, with a fallback for a single slot.
 */
#include "meta/seasons/RewardTrack.h"

#include <algorithm>
#include <cmath>

namespace lexorb {

namespace {

// The tier points of a season of 45 days or more; shorter seasons scale them down, to a quarter at most.
constexpr double fullTierPoints[trackTiers] = { 10, 25, 45, 70, 100, 135, 175, 220, 270, 330 };
constexpr double fullLengthDays = 45;
constexpr double smallestScale = 0.25;

}

std::int64_t roundHalfUp(double value)
{
    return static_cast<std::int64_t>(std::floor(value + 0.5));
}

std::vector<RewardTier> buildTrack(ActiveSeason const& active, std::vector<SlotDef> const& slots, std::string const& coinName)
{
    // 30 days scale by 2/3, so the last tier needs 220 points; 5 days would give 0.11 and are held
    // at 0.25, where the first tier's 2.5 becomes 3.
    double scale = std::clamp(active.days / fullLengthDays, smallestScale, 1.0);
    std::string const& id = active.season.id;
    std::string first = slots.empty() ? std::string {} : slots[0].id;
    std::string second = slots.size() > 1 ? slots[1].id : first;

    auto coinReward = [&](std::int64_t amount) {
        return coinName.empty() ? Reward::gems(roundHalfUp(amount / 10.0)) : Reward::coins(amount);
    };
    auto item = [](std::string itemId) { return Reward::ofItem(std::move(itemId)); };
    // With one slot, `second` equals `first`, and the plain id would repeat the third tier's item,
    // which give() does not add twice; "-night" keeps it distinct.
    std::string lastLook = slots.size() > 1 ? id + "-" + second : id + "-" + first + "-night";

    std::vector<RewardTier> track {
        { 0, Reward::gems(20), std::nullopt },
        { 0, coinReward(200), item(id + "-" + first + "-deluxe") },
        { 0, item(id + "-" + first), std::nullopt },
        { 0, Reward::gems(30), Reward::gems(80) },
        { 0, coinReward(400), std::nullopt },
        { 0, item("fx-" + id), Reward::gems(100) },
        { 0, Reward::gems(40), std::nullopt },
        { 0, coinReward(700), item(id + "-" + second + "-deluxe") },
        { 0, Reward::gems(60), std::nullopt },
        { 0, item(lastLook), item("fx-" + id + "-gold") },
    };
    // Points and rewards are matched by position, so both lists must hold `trackTiers` entries.
    for (int tier = 0; tier < trackTiers; ++tier)
        track[static_cast<std::size_t>(tier)].pts = std::max<std::int64_t>(1, roundHalfUp(fullTierPoints[tier] * scale));
    return track;
}

}
