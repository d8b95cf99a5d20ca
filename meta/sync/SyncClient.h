// SyncClient: the sync exchange with the maker's game server. One exchange at a time sends the
// record's changes, and the answer is merged, saved and shown. The client never loses or counts a
// gem twice on its side: a failed exchange leaves `pend` and `seq` as they were, so the next one
// repeats the same number and the server recognises it.
#pragma once

#include "base/LifetimeGuard.h"
#include "meta/record/MetaStore.h"
#include "meta/sync/PlayerIdentity.h"
#include "meta/sync/SyncRecord.h"
#include "platform/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lexorb {

inline constexpr std::string_view syncPath = "/api/sync";

enum class SyncResult { Ok, Unknown, Offline };
// "ok", "unknown" or "offline".
std::string_view syncResultName(SyncResult);

struct SyncOptions {
    std::string join;                        // a typed key's player id; empty when not joining
    KeepAlive keepalive { KeepAlive::No };   // Yes while the page is being hidden or closed
};

// An answer to one POST: the account's state, the server not knowing the player, or nothing usable.
struct PostSyncAnswer {
    enum class Kind { Answer, Unknown, None } kind { Kind::None };
    SyncAnswer answer;
};

// What the exchange needs of the meta layer, which owns it. All three are required.
struct SyncHost {
    std::function<MetaStore*()> store;                     // null while the layer has no store yet
    std::function<bool(std::string_view)> knownItem;       // in this game's catalogue
    std::function<void()> merged;                          // looks reapplied, open page rebuilt
};

class SyncClient {
public:
    using Done = std::function<void(SyncResult)>;

    // `identity` and `http` must outlive this object. Answers that arrive after it is gone are dropped.
    SyncClient(PlayerIdentity& identity, HttpClient& http, std::string serverBase, std::string game, SyncHost host);

    // One POST, sent as `player` the joined id or else this device's, and this device's id. With no
    // player or device id there is nothing to send and `done` runs at once with no answer.
    void postSync(SyncRequest const&, KeepAlive, std::function<void(PostSyncAnswer)> done);
    // One full exchange with the merge. `offline` at once, sending nothing, while the layer has no
    // store, another exchange is under way, or the key is off and this is not a join.
    void sync(SyncOptions, Done done = {});

    // The host game's id, known once the layer starts.
    void setGame(std::string game) { m_game = std::move(game); }
    bool syncing() const { return m_syncing; }
    std::string sig() const;
    // Never synced, or changed since the last successful exchange of this run.
    bool dirty() const;
    std::string const& lastSig() const { return m_lastSig; }

private:
    void answered(PostSyncAnswer const&, SyncOptions const&, SyncNumbers, Done const&);

    PlayerIdentity& m_identity;
    HttpClient& m_http;
    std::string m_serverBase;
    std::string m_game;
    SyncHost m_host;
    bool m_syncing { false };
    std::string m_lastSig;
    LifetimeGuard m_guard;   // answers that arrive after the client is gone do nothing
};

}
