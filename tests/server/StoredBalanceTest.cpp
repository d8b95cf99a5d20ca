// A stored gem balance that someone edited by hand is read with the checks stored JSON gets: a whole
// number from 0 to 2^53 − 1, else the exchange fails (503) rather than going on with a balance that
// overflowed, was cut or read as 0. On SQLite, whose columns take any type, and on PostgreSQL.
#include "server/storage/PostgresAccountStore.h"
#include "server/storage/SqliteAccountStore.h"
#include "tests/server/PostgresCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace lexorb::server::testing {
namespace {

std::string const player = "tk_0123456789abcdefghjk";

// The balance as the sync's transaction reads it, or the error it fails with.
Result<std::int64_t> balanceRead(AccountStore& store)
{
    Result<std::int64_t> read = Error { "not read" };
    auto done = store.transact([&](AccountTransaction& transaction) -> Result<Ok> {
        auto locked = transaction.lockAccount(player, CreateMissing::No);
        if (!locked)
            read = locked.error();
        else
            read = locked.value().value_or(-1);
        return Ok {};
    });
    EXPECT_TRUE(done);
    return read;
}

struct Case {
    char const* stored;   // as an SQL literal
    std::optional<std::int64_t> expected;   // none: refused
};

TEST(StoredBalance, SqliteReadsOnlyWholeNumbersInRange)
{
    std::vector<Case> const cases {
        { "41", 41 },
        { "0", 0 },
        { "9007199254740991", 9007199254740991 },
        { "9007199254740992", std::nullopt },        // 2^53: past what the page holds exactly
        { "-1", std::nullopt },
        { "'9223372036854775808'", std::nullopt },   // 2^63: kept as a real, would read as 2^63 - 1
        { "'lots'", std::nullopt },                  // text, would read as 0
        { "1.5", std::nullopt },                     // would read as 1
        { "x'00'", std::nullopt },
    };
    TempFolder folder;
    std::string path = folder.path() + "/lexorb.sqlite3";
    auto store = SqliteAccountStore::open(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store.value()->transact([](AccountTransaction& t) -> Result<Ok> {
        auto made = t.lockAccount(player, CreateMissing::Yes);
        return made ? Result<Ok> { Ok {} } : Result<Ok> { made.error() };
    }));
    sqlite3* editor = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &editor), SQLITE_OK);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.stored);
        std::string edit = std::string("UPDATE accounts SET gems = ") + c.stored;
        ASSERT_EQ(sqlite3_exec(editor, edit.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(editor);
        auto read = balanceRead(*store.value());
        EXPECT_EQ(read ? std::optional(read.value()) : std::nullopt, c.expected);
        if (!read)
            EXPECT_NE(read.error().message.find("gem balance"), std::string::npos) << read.error().message;
    }
    sqlite3_close(editor);
}

TEST(StoredBalance, PostgresReadsOnlyNumbersInRange)
{
    std::string whyNot;
    auto cluster = PostgresCluster::start(whyNot);
    if (!cluster)
        GTEST_SKIP() << whyNot;
    auto store = PostgresAccountStore::open(cluster->conninfo());
    ASSERT_TRUE(store) << store.error().message;
    ASSERT_TRUE(store.value()->transact([](AccountTransaction& t) -> Result<Ok> {
        auto made = t.lockAccount(player, CreateMissing::Yes);
        return made ? Result<Ok> { Ok {} } : Result<Ok> { made.error() };
    }));
    PGconn* editor = PQconnectdb(cluster->conninfo().c_str());
    for (Case const& c : std::vector<Case> { { "41", 41 }, { "9007199254740992", std::nullopt }, { "-1", std::nullopt },
             { "9223372036854775807", std::nullopt } }) {
        SCOPED_TRACE(c.stored);
        std::string edit = std::string("UPDATE accounts SET gems = ") + c.stored;
        PGresult* result = PQexec(editor, edit.c_str());
        ASSERT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(editor);
        PQclear(result);
        auto read = balanceRead(*store.value());
        EXPECT_EQ(read ? std::optional(read.value()) : std::nullopt, c.expected);
    }
    PQfinish(editor);
}

}
}
