// Reward and RewardTier: what a tier of a season's track, or a daily gift, pays. A reward is exactly
// one of gems, coins or a cosmetic item.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lexorb {

struct Reward {
    enum class Kind { Gems, Coins, Item };

    Kind kind { Kind::Gems };
    std::int64_t amount { 0 };   // gems or coins; 0 for an item
    std::string item;            // the item id; empty for gems and coins

    static Reward gems(std::int64_t amount) { return { Kind::Gems, amount, {} }; }
    static Reward coins(std::int64_t amount) { return { Kind::Coins, amount, {} }; }
    static Reward ofItem(std::string id) { return { Kind::Item, 0, std::move(id) }; }

    bool operator==(Reward const&) const = default;
};

struct RewardTier {
    std::int64_t pts { 0 };             // season points that reach the tier
    Reward free;
    std::optional<Reward> premium;      // not every tier has one
    bool operator==(RewardTier const&) const = default;
};

enum class Column { Free, Premium };

// One reward that can be claimed now: its tier (from 0) and its column.
struct ClaimableReward {
    int tier { 0 };
    Column column { Column::Free };
    bool operator==(ClaimableReward const&) const = default;
};

// The seven daily gifts, all in gems; Day 1 is step 0. A full week pays 200.
inline constexpr std::int64_t dailyGifts[7] = { 10, 15, 20, 25, 30, 40, 60 };

}
