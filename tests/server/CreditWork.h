// A store's unit of work for the tests of transactions run together: it makes the player's account
// with a balance, and fails after writing when told to, so that a test sees whether its writes stayed.
#pragma once

#include "server/storage/AccountStore.h"

#include <cstdint>
#include <string>

namespace lexorb::server {

inline AccountStore::Work credit(std::string player, std::int64_t gems, bool failAfterWriting = false)
{
    return [player, gems, failAfterWriting](AccountTransaction& transaction) -> Result<Ok> {
        auto locked = transaction.lockAccount(player, CreateMissing::Yes);
        if (!locked)
            return locked.error();
        if (auto written = transaction.writeAccount(player, locked.value().value_or(0) + gems); !written)
            return written;
        if (failAfterWriting)
            return Error { "refused after writing" };
        return Ok {};
    };
}

}
