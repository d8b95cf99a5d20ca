// PlayerIdentity: this device's player id, device id and key flag, stored under keys without a game
// id so that every game of the maker on the device shares them. Ids are made from the system's
// cryptographic random source the first time they are asked for.
#pragma once

#include "platform/KeyValueStore.h"
#include "platform/SecureRandom.h"

#include <string>
#include <string_view>

namespace lexorb {

inline constexpr std::string_view playerStoreKey = "tarnel.player";
inline constexpr std::string_view deviceStoreKey = "tarnel.device";
inline constexpr std::string_view keyOnStoreKey = "tarnel.keyon";

std::string randomKeyText(SecureRandom&, std::size_t length);

class PlayerIdentity {
public:
    // Both must outlive this object.
    PlayerIdentity(KeyValueStore& store, SecureRandom& random) : m_store(store), m_random(random) { }

    // The stored id when it has a player id's form; otherwise a new generated one, stored. Empty when
    // the store or the random source fails: no id is handed out that was not kept.
    std::string playerId();
    // The same for the device id.
    std::string deviceId();
    // True when the key flag holds "1"; false when the store cannot be read.
    bool keyOn() const;
    void setKeyOn();
    // This device now uses that account: the id is stored and the key switched on. Fails, changing
    // nothing, when the id cannot be stored: the exchanges would go on under the old one.
    Result<Ok> adoptPlayer(std::string const& playerId);
    // A new epoch for a run of exchanges (a record started afresh, a join); empty when the random
    // source fails.
    std::string newEpoch() { return randomKeyText(m_random, epochLength); }
    static constexpr std::size_t epochLength = 16;

private:
    std::string storedOrMade(std::string_view storeKey, bool (*valid)(std::string_view), std::string_view prefix, std::size_t length);

    KeyValueStore& m_store;
    SecureRandom& m_random;
};

// `length` characters of keyAlphabet from the random source; empty when it fails. Each byte maps to
// one character modulo 32, and 256 is a multiple of 32, so every character is equally likely.
std::string randomKeyText(SecureRandom&, std::size_t length);

}
