/*
 * Keeps the ids a sync exchange is sent under. playerId and deviceId share storedOrMade and differ
 * only in store key, form, prefix and length. adoptPlayer overwrites the stored player id, so
 * later playerId calls return the joined account.
 */
#include "meta/sync/PlayerIdentity.h"

#include "meta/sync/PlayerKey.h"

#include <vector>

namespace lexorb {

std::string randomKeyText(SecureRandom& random, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    if (!random.fill(bytes))
        return {};
    std::string text;
    text.reserve(length);
    for (std::uint8_t byte : bytes)
        text += keyAlphabet[byte % keyAlphabet.size()];
    return text;
}

std::string PlayerIdentity::storedOrMade(std::string_view storeKey, bool (*valid)(std::string_view), std::string_view prefix, std::size_t length)
{
    auto stored = m_store.read(storeKey);
    // An unreadable store ends here: making a new id now could overwrite one that is still kept.
    if (!stored)
        return {};
    // A missing or malformed value falls through and is replaced.
    if (stored.value() && valid(*stored.value()))
        return *stored.value();
    std::string body = randomKeyText(m_random, length);
    if (body.empty())
        return {};
    std::string id = std::string(prefix) + body;
    if (!m_store.write(storeKey, id))
        return {};
    return id;
}

std::string PlayerIdentity::playerId()
{
    return storedOrMade(playerStoreKey, isPlayerId, generatedIdPrefix, generatedIdLength);
}

std::string PlayerIdentity::deviceId()
{
    return storedOrMade(deviceStoreKey, isDeviceId, "", deviceIdLength);
}

bool PlayerIdentity::keyOn() const
{
    auto stored = m_store.read(keyOnStoreKey);
    return stored && stored.value() && *stored.value() == "1";
}

void PlayerIdentity::setKeyOn()
{
    // A failing write leaves the key off; the player can ask again.
    (void)m_store.write(keyOnStoreKey, "1");
}

Result<Ok> PlayerIdentity::adoptPlayer(std::string const& playerId)
{
    // The id goes first; the other way round, a failed write could leave the key on for the old
    // account.
    auto written = m_store.write(playerStoreKey, playerId);
    if (!written)
        return written.error();
    setKeyOn();
    return Ok {};
}

}
