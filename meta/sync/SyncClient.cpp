#include "meta/sync/SyncClient.h"

namespace lexorb {

std::string_view syncResultName(SyncResult result)
{
    switch (result) {
    case SyncResult::Ok: return "ok";
    case SyncResult::Unknown: return "unknown";
    case SyncResult::Offline: return "offline";
    }
    return "offline";
}

SyncClient::SyncClient(PlayerIdentity& identity, HttpClient& http, std::string serverBase, std::string game, SyncHost host)
    : m_identity(identity)
    , m_http(http)
    , m_serverBase(std::move(serverBase))
    , m_game(std::move(game))
    , m_host(std::move(host))
{
}

void SyncClient::postSync(SyncRequest const& request, KeepAlive keepAlive, std::function<void(PostSyncAnswer)> done)
{
    std::string playerId = request.joinPlayer.empty() ? m_identity.playerId() : request.joinPlayer;
    std::string deviceId = m_identity.deviceId();
    if (playerId.empty() || deviceId.empty()) {
        done(PostSyncAnswer {});
        return;
    }
    PostOptions options;
    options.keepAlive = keepAlive;
    m_http.post(m_serverBase + std::string(syncPath), syncRequestText(request, playerId, deviceId), options,
        [done = std::move(done)](Result<HttpResponse> response) {
            PostSyncAnswer outcome;
            if (response && response.value().status == 404) {
                outcome.kind = PostSyncAnswer::Kind::Unknown;
            } else if (response && response.value().ok()) {
                if (auto answer = parseSyncAnswer(response.value().body)) {
                    outcome.kind = PostSyncAnswer::Kind::Answer;
                    outcome.answer = std::move(*answer);
                }
            }
            done(std::move(outcome));
        });
}

void SyncClient::sync(SyncOptions options, Done done)
{
    MetaStore* store = m_host.store();
    bool joining = !options.join.empty();
    if (!store || m_syncing || (!joining && !m_identity.keyOn())) {
        if (done)
            done(SyncResult::Offline);
        return;
    }
    m_syncing = true;
    SyncNumbers numbers = syncNumbers(store->record(), joining);
    SyncRequest request { .game = m_game, .numbers = numbers, .joinPlayer = options.join, .state = &store->record() };
    postSync(request, options.keepalive, m_guard.bind([this, options, numbers, done](PostSyncAnswer answer) {
        answered(answer, options, numbers, done);
    }));
}

void SyncClient::answered(PostSyncAnswer const& answer, SyncOptions const& options, SyncNumbers numbers, Done const& done)
{
    SyncResult result = SyncResult::Offline;
    MetaStore* store = m_host.store();
    if (answer.kind == PostSyncAnswer::Kind::Unknown) {
        result = SyncResult::Unknown;
    } else if (answer.kind == PostSyncAnswer::Kind::Answer && store) {
        // A join whose account this device cannot keep is not merged: it ends as offline, and the
        // player's next try repeats it under the same number, which the server takes once.
        bool accountKept = options.join.empty() || m_identity.adoptPlayer(options.join);
        if (accountKept) {
            mergeSyncAnswer(store->record(), answer.answer, numbers, m_host.knownItem);
            store->save();
            m_lastSig = recordSig(store->record());
            result = SyncResult::Ok;
        }
    }
    // Cleared before anything else runs: the merge's followers and `done` may start the next exchange.
    m_syncing = false;
    if (result == SyncResult::Ok && m_host.merged)
        m_host.merged();
    if (done)
        done(result);
}

std::string SyncClient::sig() const
{
    MetaStore* store = m_host.store();
    return store ? recordSig(store->record()) : std::string {};
}

bool SyncClient::dirty() const
{
    MetaStore* store = m_host.store();
    if (!store)
        return false;
    return !store->record().synced || recordSig(store->record()) != m_lastSig;
}

}
