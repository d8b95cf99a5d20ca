// SyncRequest: one sync exchange as a device sends it, read from the request body with every field
// checked. A request that fails any check is refused whole, before anything is stored.
#pragma once

#include "base/Result.h"
#include "server/sync/GameState.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace lexorb::server {

struct SyncRequest {
    std::string game;
    std::int64_t delta { 0 };   // gem change since the device's last successful exchange
    std::int64_t seq { 0 };     // number of this exchange; a repeat after a lost answer sends it again
    std::int64_t att { 0 };     // the device's attempt at this number, from 1; 0 from devices that do not count
    std::string epoch;          // the run of numbers `seq` counts in; empty from devices that have none
    GameState state;
    bool join { false };        // the device takes over the account of a typed key
    std::string player;
    std::string device;

    bool operator==(SyncRequest const&) const = default;
};

struct SyncLimits {
    static constexpr std::size_t maxBodyBytes = 64 * 1024;
    static constexpr std::int64_t maxDelta = 1'000'000'000;
    // Numbers the page's JavaScript still counts exactly in ones.
    static constexpr std::int64_t maxSeq = (std::int64_t { 1 } << 53) - 1;
};

// Player ids: generated `tk_` + 20 characters of the key alphabet, or server-issued `tp_` + 24 of
// a-z and 0-9. Device ids: 12 characters of a-z and 0-9.
bool isGeneratedPlayerId(std::string_view id);
bool isPlayerId(std::string_view id);
bool isDeviceId(std::string_view id);

// The error's message names the field and its rule, never the value sent.
Result<SyncRequest> parseSyncRequest(std::string_view body, std::set<std::string, std::less<>> const& games);

}
