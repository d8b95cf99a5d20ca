// Reading a sync request; see SyncRequest.h.
#include "server/sync/SyncRequest.h"

#include "base/SyncBounds.h"
#include "server/sync/JsonFields.h"

namespace lexorb::server {

namespace {

// The digits and lower-case letters without i, l, o and u, 32 characters in all.
constexpr std::string_view keyAlphabet = "0123456789abcdefghjkmnpqrstvwxyz";
constexpr std::string_view lowerAlphanumerics = "0123456789abcdefghijklmnopqrstuvwxyz";

}

bool isGeneratedPlayerId(std::string_view id)
{
    // On a shorter text `substr(0, 3)` gives what there is and the comparison fails. That guards
    // `substr(3)`, which throws when the text has fewer than three characters.
    return id.substr(0, 3) == "tk_" && isWordOf(id.substr(3), keyAlphabet, 20);
}

bool isPlayerId(std::string_view id)
{
    return isGeneratedPlayerId(id) || (id.substr(0, 3) == "tp_" && isWordOf(id.substr(3), lowerAlphanumerics, 24));
}

bool isDeviceId(std::string_view id) { return isWordOf(id, lowerAlphanumerics, 12); }

Result<SyncRequest> parseSyncRequest(std::string_view body, std::set<std::string, std::less<>> const& games)
{
    // Measured before parsing, so an oversized body costs no JSON tree.
    if (body.size() > SyncLimits::maxBodyBytes)
        return Error { "the body is larger than 64 KB" };
    auto parsed = parseBoundedJson(body);
    if (!parsed || !parsed->is_object())
        return Error { "the body is not a JSON object" };
    nlohmann::json const& object = *parsed;

    // A missing member and one of another type both give null, so one error covers both. The
    // pointer leads into `parsed` and is good only while that lives, hence the copies into
    // `request`.
    auto text = [&](char const* key) -> std::string const* {
        auto member = object.find(key);
        return member != object.end() && member->is_string() ? &member->get_ref<std::string const&>() : nullptr;
    };
    // Gives none for a missing member as well as for a bad one, so an optional field has to be
    // looked for separately.
    auto number = [&](char const* key, std::int64_t lowest, std::int64_t highest) -> std::optional<std::int64_t> {
        auto member = object.find(key);
        return member != object.end() ? wholeNumberIn(*member, lowest, highest) : std::nullopt;
    };

    SyncRequest request;
    std::string const* game = text("game");
    if (!game || games.find(*game) == games.end())
        return Error { "game: not a game of this server" };
    request.game = *game;
    std::string const* player = text("player");
    if (!player || !isPlayerId(*player))
        return Error { "player: not a player id" };
    request.player = *player;
    std::string const* device = text("device");
    if (!device || !isDeviceId(*device))
        return Error { "device: not a device id" };
    request.device = *device;
    auto delta = number("delta", -SyncLimits::maxDelta, SyncLimits::maxDelta);
    if (!delta)
        return Error { "delta: must be an integer from -1000000000 to 1000000000" };
    request.delta = *delta;
    // Required, and starting at 1, while `att` below may be 0 or absent.
    auto seq = number("seq", 1, SyncLimits::maxSeq);
    if (!seq)
        return Error { "seq: must be an integer from 1 to 2^53-1" };
    request.seq = *seq;
    // Absent leaves the default of `SyncRequest`, but a member that is present must be valid:
    // "att": null is an error, not an absence.
    if (object.contains("att")) {
        auto att = number("att", 0, SyncLimits::maxSeq);
        if (!att)
            return Error { "att: must be an integer from 0 to 2^53-1" };
        request.att = *att;
    }
    if (object.contains("ep")) {
        std::string const* epoch = text("ep");
        if (!epoch || !syncBounds::isEpoch(*epoch))
            return Error { "ep: must be up to 32 characters of a-z and 0-9" };
        request.epoch = *epoch;
    }
    if (auto join = object.find("join"); join != object.end()) {
        if (!join->is_boolean())
            return Error { "join: must be true or false" };
        request.join = join->get<bool>();
    }
    // Read from the same object as the fields above, where `inv`, `seasons` and `daily` stand
    // beside them. Its errors already name the field, so they are passed on unchanged.
    auto state = gameStateFromJson(object);
    if (!state)
        return state.error();
    request.state = std::move(state).value();
    return request;
}

}
