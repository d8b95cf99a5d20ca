// The update service's work; see UpdateAgent.h.
#include "host/update/UpdateAgent.h"

namespace lexorb {

nlohmann::json UpdateRecord::json() const
{
    // A missing date or body is written as null, so the page finds the same keys each time.
    // "available" is a constant because check makes a record only when there is something newer.
    return {
        { "rid", rid },
        { "currentVersion", currentVersion },
        { "version", version },
        { "date", date ? nlohmann::json(*date) : nlohmann::json() },
        { "body", body ? nlohmann::json(*body) : nlohmann::json() },
        { "rawJson", rawJson },
        { "available", true },
    };
}

Result<std::unique_ptr<UpdateAgent>> UpdateAgent::create(UpdateAgentSettings settings)
{
    // The size is tested first, so front() is never called on an empty list. check relies on this
    // and uses front() without asking.
    if (settings.updates.endpoints.size() != 1 || !settings.updates.endpoints.front().starts_with("https://"))
        return Error { "the update service needs exactly one https endpoint" };
    auto key = minisignPublicKeyFromSetting(settings.updates.publicKey);
    if (!key)
        return Error { "the update service's public key is unusable: " + key.error().message };
    // The constructor is private, which std::make_unique cannot reach. The settings are moved only
    // now, after the key has been read from them.
    return std::unique_ptr<UpdateAgent>(new UpdateAgent(std::move(settings), key.value()));
}

UpdateAgent::UpdateAgent(UpdateAgentSettings settings, MinisignPublicKey key)
    : m_settings(std::move(settings))
    , m_key(key)
{
}

Result<std::optional<UpdateRecord>> UpdateAgent::check()
{
    auto running = parseSemanticVersion(m_settings.runningVersion);
    if (!running)
        return Error { "the running version \"" + m_settings.runningVersion + "\" is not three dotted numbers" };
    std::string const& endpoint = m_settings.updates.endpoints.front();
    auto text = fetchHttps(endpoint,
        { .maxBytes = manifestSizeLimit, .stall = m_settings.stall, .caFile = m_settings.caFile, .connectTo = m_settings.connectTo, .noCache = true });
    if (!text)
        return text.error();
    auto manifest = updateManifestFromText(std::string_view(reinterpret_cast<char const*>(text.value().data()), text.value().size()));
    if (!manifest)
        return Error { "the update manifest at " + endpoint + " is unusable: " + manifest.error().message };
    // An equal or older version is no update. This stands before the search for this platform's
    // release, so a manifest that lacks one is an error only when its version is newer.
    if (manifest.value().semanticVersion <= *running)
        return std::optional<UpdateRecord> {};
    auto release = releaseEntry(manifest.value(), m_settings.platformKeys);
    if (!release)
        return release.error();

    UpdateRecord record {
        .rid = 0,
        .currentVersion = m_settings.runningVersion,
        .version = manifest.value().version,
        .date = manifest.value().pubDate,
        .body = manifest.value().notes,
        .rawJson = std::move(manifest.value().raw),
    };
    // Taken only after the download, so a slow server never keeps the lock. Handles start at 1,
    // which leaves the 0 above as a mere placeholder, and a repeated check adds a new handle while
    // the earlier ones stay valid.
    std::lock_guard guard(m_lock);
    record.rid = m_nextRid++;
    m_pending[record.rid] = Pending { std::move(release).value(), record.version };
    // record.version was copied into the pending entry above, before the record is moved away
    // here.
    return std::optional<UpdateRecord>(std::move(record));
}

Result<std::vector<std::uint8_t>> UpdateAgent::downloadVerified(int rid, ProgressReport const& progress)
{
    // A copy, so that the lock is held only for the lookup and a check can run during a long
    // download.
    Pending pending;
    {
        std::lock_guard guard(m_lock);
        auto found = m_pending.find(rid);
        if (found == m_pending.end())
            return Error { "there is no pending update " + std::to_string(rid) };
        pending = found->second;
    }
    auto bytes = fetchHttps(pending.release.url,
        { .maxBytes = m_settings.maxReleaseBytes, .stall = m_settings.stall, .caFile = m_settings.caFile, .connectTo = m_settings.connectTo }, progress);
    if (!bytes)
        return bytes.error();
    if (bytes.value().empty())
        return Error { "the release " + pending.version + " from " + pending.release.url + " is empty" };
    // The signature is checked over the whole release in memory, and the bytes leave this method
    // only after it passes. `progress` is reported before that, so a finished download does not
    // yet mean an accepted one.
    auto verified = verifyMinisignBase64(bytes.value(), pending.release.signature, m_key);
    if (!verified)
        return Error { "the release " + pending.version + " failed its signature check: " + verified.error().message };
    return bytes;
}

}
