// SyncBounds: what the game server takes of a synced state, judged by the same code on both sides of
// the exchange. The server refuses a request that breaks any of these; the page drops or clamps what
// breaks them before it sends, so a record its own loaders accept is never refused.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lexorb::syncBounds {

inline constexpr std::size_t maxItems = 512;
inline constexpr std::size_t maxItemIdLength = 64;
inline constexpr std::size_t maxSeasons = 256;
inline constexpr int maxTierIndex = 99;
inline constexpr std::size_t maxTiers = maxTierIndex + 1;
inline constexpr std::int64_t maxCount = 1'000'000'000;   // season points, gifts claimed
inline constexpr std::int64_t maxDelta = 1'000'000'000;   // gems one request may move
inline constexpr int maxDailyStep = 6;
// Numbers the page's JavaScript still counts exactly in ones.
inline constexpr std::int64_t maxExact = (std::int64_t { 1 } << 53) - 1;
inline constexpr std::int64_t maxGems = maxExact;
// Epochs of a device's exchanges are random words the device makes; longer ones are refused.
inline constexpr std::size_t maxEpochLength = 32;

inline constexpr bool isLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// 1 to 64 characters of a-z, 0-9 and "-", not starting with "-".
inline constexpr bool isItemId(std::string_view id)
{
    return !id.empty() && id.size() <= maxItemIdLength && id.front() != '-'
        && std::all_of(id.begin(), id.end(), [](char c) { return isLowerAlnum(c) || c == '-'; });
}

// A season id of 2 to 24 characters of a-z, 0-9 and "-", then "-" and the four-digit year of its
// window's start.
inline constexpr bool isSeasonKey(std::string_view key)
{
    if (key.size() < 2 + 5 || key.size() > 24 + 5 || key[key.size() - 5] != '-')
        return false;
    std::string_view id = key.substr(0, key.size() - 5);
    std::string_view year = key.substr(key.size() - 4);
    return std::all_of(id.begin(), id.end(), [](char c) { return isLowerAlnum(c) || c == '-'; })
        && std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty (the device starts no epoch of its own) or 1 to 32 characters of a-z and 0-9.
inline constexpr bool isEpoch(std::string_view epoch)
{
    return epoch.size() <= maxEpochLength && std::all_of(epoch.begin(), epoch.end(), isLowerAlnum);
}

inline constexpr std::int64_t clampCount(std::int64_t value) { return std::clamp<std::int64_t>(value, 0, maxCount); }

}
