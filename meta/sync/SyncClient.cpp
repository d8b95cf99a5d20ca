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
            int status = response ? response.value().status : 0;
            if (status == 404) {
                outcome.kind = PostSyncAnswer::Kind::Unknown;
            } else if (response && response.value().ok()) {
                if (auto answer = parseSyncAnswer(response.value().body)) {
                    outcome.kind = PostSyncAnswer::Kind::Answer;
                    outcome.answer = std::move(*answer);
                }
            } else if (status == 400 || status == 413 || status == 422) {
                // The server will never take this state as it stands (a full account is 413): the
                // player hears of it once, and it is not sent again at every hide.
                outcome.kind = PostSyncAnswer::Kind::Refused;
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
    if (!joining) {
        exchange(options.keepalive, false, [this, done](SyncResult result) { finish(result, result == SyncResult::Ok, done); });
        return;
    }
    // An attempt still unanswered may yet be taken by the current account, and what was spent of its
    // gems is owed to it: both are settled with it before the device moves to another account.
    MetaRecord const& record = store->record();
    bool owesCurrent = m_identity.keyOn() && (record.att > 0 || (record.synced && record.pend != 0));
    if (!owesCurrent) {
        join(options, done);
        return;
    }
    exchange(options.keepalive, false, m_guard.bind([this, options, done](SyncResult settled) {
        // Unknown: the current account does not exist, so it took nothing and is owed nothing.
        if (settled == SyncResult::Offline)
            finish(SyncResult::Offline, false, done);
        else
            join(options, done);
    }));
}

void SyncClient::exchange(KeepAlive keepAlive, bool retried, Done then)
{
    MetaStore* store = m_host.store();
    if (!store) {
        then(SyncResult::Offline);
        return;
    }
    MetaRecord& record = store->record();
    // A record that has never been sent starts an epoch of its own: a record made afresh on a device
    // whose earlier record the server knows then counts from 1 again without being taken for an old one.
    if (!record.synced && record.att == 0 && record.ep.empty()) {
        record.ep = m_identity.newEpoch();
        if (record.ep.empty()) {
            then(SyncResult::Offline);
            return;
        }
    }
    SyncNumbers numbers = syncNumbers(record, false);
    // Counted before sending: a copy the network still holds must never outrank the next attempt.
    record.att = numbers.att;
    store->save();
    SyncRequest request { .game = m_game, .numbers = numbers, .joinPlayer = {}, .state = &record };
    postSync(request, keepAlive, m_guard.bind([this, keepAlive, retried, numbers, then](PostSyncAnswer answer) {
        MetaStore* store = m_host.store();
        if (answer.kind == PostSyncAnswer::Kind::Refused) {
            noteRefusal();
            then(SyncResult::Offline);
            return;
        }
        if (answer.kind == PostSyncAnswer::Kind::Unknown || answer.kind == PostSyncAnswer::Kind::None || !store) {
            then(answer.kind == PostSyncAnswer::Kind::Unknown ? SyncResult::Unknown : SyncResult::Offline);
            return;
        }
        MetaRecord& record = store->record();
        mergeSyncAnswer(record, answer.answer, numbers, m_host.knownItem);
        if (answer.answer.applied) {
            store->save();
            m_lastSig = recordSig(record);
            then(SyncResult::Ok);
            return;
        }
        // The server holds a later exchange of this device than the record does (a record put back
        // from an older copy): nothing was taken, so `pend` stands, and a new epoch gets it taken.
        std::string epoch = m_identity.newEpoch();
        if (!epoch.empty()) {
            record.ep = std::move(epoch);
            record.seq = 0;
            record.att = 0;
        }
        store->save();
        if (retried || record.att != 0)
            then(SyncResult::Offline);
        else
            exchange(keepAlive, true, then);
    }));
}

void SyncClient::join(SyncOptions const& options, Done then)
{
    MetaStore* store = m_host.store();
    std::string epoch = m_identity.newEpoch();
    if (!store || epoch.empty()) {
        finish(SyncResult::Offline, false, then);
        return;
    }
    SyncNumbers numbers = syncNumbers(store->record(), true, std::move(epoch));
    SyncRequest request { .game = m_game, .numbers = numbers, .joinPlayer = options.join, .state = &store->record() };
    postSync(request, options.keepalive, m_guard.bind([this, options, numbers, then](PostSyncAnswer answer) {
        MetaStore* store = m_host.store();
        if (answer.kind == PostSyncAnswer::Kind::Refused)
            noteRefusal();
        if (answer.kind != PostSyncAnswer::Kind::Answer || !store) {
            finish(answer.kind == PostSyncAnswer::Kind::Unknown ? SyncResult::Unknown : SyncResult::Offline, false, then);
            return;
        }
        // A join whose account this device cannot keep is not merged: it ends as offline, and
        // nothing was moved, so the player's next try starts it again.
        if (!m_identity.adoptPlayer(options.join)) {
            finish(SyncResult::Offline, false, then);
            return;
        }
        mergeSyncAnswer(store->record(), answer.answer, numbers, m_host.knownItem);
        store->save();
        m_lastSig = recordSig(store->record());
        if (store->record().pend == 0) {
            finish(SyncResult::Ok, true, then);
            return;
        }
        // What the record owes the joined account goes at once; if that fails it stays in `pend`
        // for the next exchange with the same account, and the join itself has succeeded.
        exchange(options.keepalive, false, [this, then](SyncResult) { finish(SyncResult::Ok, true, then); });
    }));
}

void SyncClient::finish(SyncResult result, bool merged, Done const& done)
{
    // Cleared before anything else runs: the merge's followers and `done` may start the next exchange.
    m_syncing = false;
    if (merged && m_host.merged)
        m_host.merged();
    if (done)
        done(result);
}

void SyncClient::noteRefusal()
{
    std::string sig = this->sig();
    if (sig == m_refusedSig)
        return;
    m_refusedSig = std::move(sig);
    if (m_host.refused)
        m_host.refused();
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
    std::string sig = recordSig(store->record());
    if (!m_refusedSig.empty() && sig == m_refusedSig)
        return false;
    return !store->record().synced || sig != m_lastSig;
}

}
