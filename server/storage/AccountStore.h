// AccountStore: one connection to the server's database. The sync rules run inside `transact`, on
// the account rows of one player, so a store only has to keep rows and transactions; the rules live
// once, in server/sync/Exchange.cpp, for every database.
//
// A store is used by one thread at a time (the worker that opened it).
#pragma once

#include "base/Result.h"
#include "server/sync/GameState.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lexorb::server {

// The last exchange a device made with one game of an account: its number, the delta applied for it
// (all attempts together), the highest attempt taken, the epoch it counts in and the epochs this
// device has left behind with this account (newest last, space-separated), whose copies are stale.
struct ExchangeMark {
    std::int64_t seq { 0 };
    std::int64_t delta { 0 };
    std::int64_t att { 0 };
    std::string epoch;
    std::string retired;

    bool operator==(ExchangeMark const&) const = default;
};

enum class CreateMissing { No, Yes };

// The largest gem balance: the page holds numbers as doubles, exact up to 2^53 − 1.
inline constexpr std::int64_t maxStoredGems = (std::int64_t { 1 } << 53) - 1;

// A stored balance is checked as stored JSON is: a hand-edited row that is not a whole number from 0
// to maxStoredGems is an error, never a balance that overflowed or read as 0.
inline Result<std::int64_t> checkedBalance(std::optional<std::int64_t> stored)
{
    if (!stored || *stored < 0 || *stored > maxStoredGems)
        return Error { "a stored gem balance is damaged (not a whole number from 0 to 2^53 - 1)" };
    return *stored;
}

// The reads and writes of one open transaction.
class AccountTransaction {
public:
    virtual ~AccountTransaction() = default;
    // The account's gem balance, its row locked against other transactions until this one ends; none
    // when there is no such account and `create` is No. With Yes a missing account is made with 0 gems.
    virtual Result<std::optional<std::int64_t>> lockAccount(std::string const& player, CreateMissing create) = 0;
    // Empty when the account has no state for the game yet. Only after lockAccount.
    virtual Result<GameState> gameState(std::string const& player, std::string const& game) = 0;
    virtual Result<std::optional<ExchangeMark>> lastExchange(std::string const& player, std::string const& game, std::string const& device) = 0;
    virtual Result<Ok> writeAccount(std::string const& player, std::int64_t gems) = 0;
    virtual Result<Ok> writeGameState(std::string const& player, std::string const& game, GameState const&) = 0;
    virtual Result<Ok> writeExchange(std::string const& player, std::string const& game, std::string const& device, ExchangeMark) = 0;
};

// Hellos of one UTC day, game, platform and kind (first from the profile, or returning).
struct HelloCount {
    std::string day;
    std::string game;
    std::string platform;
    bool fresh { false };
    std::int64_t count { 0 };

    bool operator==(HelloCount const&) const = default;
};

class AccountStore {
public:
    using Work = std::function<Result<Ok>(AccountTransaction&)>;

    virtual ~AccountStore() = default;
    // Runs `work` in one transaction: committed when it returns Ok, rolled back when it returns an
    // error (which is passed on) or when committing fails. Either all its writes are stored or none.
    virtual Result<Ok> transact(Work const& work) = 0;
    // Runs each work as if by transact(), and answers each one's outcome in order. A store may run
    // them together in one transaction (one commit for all: the disk is written once), each inside a
    // savepoint, so that a work that fails leaves no trace and the others still commit; when the
    // common commit fails, every outcome is that failure and nothing is stored. By default they run
    // one by one.
    virtual std::vector<Result<Ok>> transactEach(std::vector<Work> const& works)
    {
        std::vector<Result<Ok>> outcomes;
        outcomes.reserve(works.size());
        for (Work const& work : works)
            outcomes.push_back(transact(work));
        return outcomes;
    }
    // Adds the counts to the stored ones, all or none.
    virtual Result<Ok> addHelloCounts(std::vector<HelloCount> const& counts) = 0;
    virtual Result<std::vector<HelloCount>> helloCounts(std::string const& day) = 0;
    // A small write, committed: can the database take writes now? (Reads alone would say yes of a
    // read-only or full one.)
    virtual Result<Ok> ping() = 0;
};

}
