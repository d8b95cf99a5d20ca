// SyncClient: the sync exchange with the maker's game server. One exchange at a time sends the
// record's changes, and the answer is merged, saved and shown. The client never loses or counts a
// gem twice on its side: a failed exchange leaves `pend` and `seq` as they were, so the next one
// repeats the same number with the next attempt number (`att`, counted in the saved record), and the
// server takes only the newest attempt it has seen. A join moves no gems itself: any attempt still
// unanswered with the current account is settled first, and what the record owes the joined account
// follows in an ordinary exchange with it.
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
// Refused: the server judged the request bad (a 4xx other than 404); sending it again changes nothing.
struct PostSyncAnswer {
    enum class Kind { Answer, Unknown, None, Refused } kind { Kind::None };
    SyncAnswer answer;
};

// What the exchange needs of the meta layer, which owns it. All three are required.
struct SyncHost {
    std::function<MetaStore*()> store;                     // null while the layer has no store yet
    std::function<bool(std::string_view)> knownItem;       // in this game's catalogue
    std::function<void()> merged;                          // looks reapplied, open page rebuilt
    std::function<void()> refused {};                      // optional: the server refused the state once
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
    // Never synced, or changed since the last successful exchange of this run; a state the server
    // refused counts as clean until it changes, so that it is not sent again at every hide.
    bool dirty() const;
    std::string const& lastSig() const { return m_lastSig; }

private:
    // The exchanges of one sync(): each ends in `then`, and the last one ends the sync.
    void exchange(KeepAlive, bool retried, Done then);
    void join(SyncOptions const&, Done then);
    void finish(SyncResult, bool merged, Done const&);
    void noteRefusal();

    PlayerIdentity& m_identity;
    HttpClient& m_http;
    std::string m_serverBase;
    std::string m_game;
    SyncHost m_host;
    bool m_syncing { false };
    std::string m_lastSig;
    std::string m_refusedSig;   // the signature of the last state the server refused; empty when none
    LifetimeGuard m_guard;   // answers that arrive after the client is gone do nothing
};

}
