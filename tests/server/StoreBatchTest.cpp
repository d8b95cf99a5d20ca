// Transactions run together: on SQLite the waiting ones share one commit, each inside a savepoint, so
// a failing one leaves no trace while the others are stored; the store threads hand every outcome
// back in the order the transactions were posted. The SQLite file's write-ahead log is copied back by
// a checkpointer of its own, and stays within a bound.
#include "server/storage/SqliteAccountStore.h"
#include "server/storage/SqliteCheckpointer.h"
#include "server/storage/StoreWorkers.h"
#include "tests/server/CreditWork.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace lexorb::server {
namespace {

struct TempDatabase {
    std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("lexorb-batch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDatabase() { std::filesystem::create_directories(folder); }
    ~TempDatabase() { std::filesystem::remove_all(folder); }
    std::string path() const { return (folder / "accounts.sqlite3").string(); }
};

// One database thread on the test's file.
Result<std::unique_ptr<StoreWorkers>> sqliteWorkers(TempDatabase const& database, std::size_t maxQueued)
{
    return StoreWorkers::start([&] () -> Result<std::unique_ptr<AccountStore>> {
        auto store = SqliteAccountStore::open(database.path());
        if (!store)
            return store.error();
        return std::unique_ptr<AccountStore>(std::move(store).value());
    }, 1, maxQueued);
}

std::optional<std::int64_t> balance(AccountStore& store, std::string const& player)
{
    std::optional<std::int64_t> found;
    auto read = store.transact([&](AccountTransaction& transaction) -> Result<Ok> {
        auto locked = transaction.lockAccount(player, CreateMissing::No);
        if (!locked)
            return locked.error();
        found = locked.value();
        return Ok {};
    });
    EXPECT_TRUE(read);
    return found;
}

TEST(StoreBatch, AFailingTransactionLeavesNoTraceAndTheOthersAreStored)
{
    TempDatabase database;
    auto store = SqliteAccountStore::open(database.path());
    ASSERT_TRUE(store) << store.error().message;
    AccountStore& accounts = *store.value();

    auto outcomes = accounts.transactEach({ credit("tk_a", 10), credit("tk_b", 5, true), credit("tk_a", 3), credit("tk_c", 7) });
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_TRUE(outcomes[0]);
    ASSERT_FALSE(outcomes[1]);
    EXPECT_EQ(outcomes[1].error().message, "refused after writing");
    EXPECT_TRUE(outcomes[2]);
    EXPECT_TRUE(outcomes[3]);

    // Later transactions of the batch saw the earlier ones' writes; the failed one's are gone.
    EXPECT_EQ(balance(accounts, "tk_a"), 13);
    EXPECT_EQ(balance(accounts, "tk_b"), std::nullopt);
    EXPECT_EQ(balance(accounts, "tk_c"), 7);

    // And all of it is on disk: another connection sees the same.
    auto reopened = SqliteAccountStore::open(database.path());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(balance(*reopened.value(), "tk_a"), 13);
    EXPECT_EQ(balance(*reopened.value(), "tk_b"), std::nullopt);
}

TEST(StoreBatch, WaitingTransactionsRunTogetherAndFinishInOrder)
{
    TempDatabase database;
    auto workers = sqliteWorkers(database, 1000);
    ASSERT_TRUE(workers) << workers.error().message;

    // The one store thread is held until everything is queued, so the transactions wait together.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::vector<std::string> finished;
    ASSERT_TRUE(workers.value()->post([&](AccountStore&) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return released; });
    }));
    for (int i = 0; i < 100; ++i) {
        bool failing = i % 10 == 3;
        ASSERT_TRUE(workers.value()->postTransaction(credit("tk_shared", 1, failing), [&, i](Result<Ok> outcome) {
            std::lock_guard lock(mutex);
            finished.push_back(std::to_string(i) + (outcome ? " ok" : " failed"));
        }));
    }
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    workers.value()->stop();

    ASSERT_EQ(finished.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(finished[i], std::to_string(i) + (i % 10 == 3 ? " failed" : " ok"));
    auto store = SqliteAccountStore::open(database.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(balance(*store.value(), "tk_shared"), 90);
}

// Writes `rounds` rounds of 200 new accounts, one commit each, calling `betweenRounds` after each
// round, and answers the log file's largest size after a round.
std::uintmax_t largestWalOverRounds(AccountStore& store, std::string const& databasePath, int rounds, std::function<void()> const& betweenRounds)
{
    std::uintmax_t largest = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(store.transact(credit("tk_player" + std::to_string(round * 200 + i), 1)));
        betweenRounds();
        largest = std::max(largest, std::filesystem::file_size(databasePath + "-wal"));
    }
    return largest;
}

TEST(StoreBatch, TheWriterRestartsTheLogOnceItHoldsTooMuch)
{
    // 6,000 commits write about four times the log's bound. Whether a checkpointer copies beside the
    // writer (its own rounds an hour apart, so only the explicit ones run) or none does, the writer
    // starts the log over once it passes the bound, and the file stays within it.
    constexpr std::uintmax_t frameBytes = 4096 + 24;
    constexpr std::uintmax_t bound = (SqliteAccountStore::logRestartFrames + 64) * frameBytes;
    for (bool withCheckpointer : { false, true }) {
        TempDatabase database;
        auto store = SqliteAccountStore::open(database.path(), SqliteAccountStore::Checkpoints::Elsewhere);
        ASSERT_TRUE(store) << store.error().message;
        std::unique_ptr<SqliteCheckpointer> checkpointer;
        if (withCheckpointer) {
            auto started = SqliteCheckpointer::start(database.path(), { .interval = std::chrono::hours(1) });
            ASSERT_TRUE(started) << started.error().message;
            checkpointer = std::move(started).value();
        }
        std::uintmax_t largest = largestWalOverRounds(*store.value(), database.path(), 30, [&] {
            if (checkpointer)
                checkpointer->checkpoint();
        });
        EXPECT_LE(largest, bound) << (withCheckpointer ? "with" : "without") << " a checkpointer";
        // Nothing was lost on the way: another connection sees every account.
        auto reader = SqliteAccountStore::open(database.path());
        ASSERT_TRUE(reader);
        for (int i : { 0, 199, 200, 5999 })
            EXPECT_EQ(balance(*reader.value(), "tk_player" + std::to_string(i)), 1) << i;
    }
}

TEST(StoreBatch, TheCheckpointerNeedsAFileWithALog)
{
    TempDatabase database;
    EXPECT_FALSE(SqliteCheckpointer::start(database.path(), {}));   // no file yet: nothing to copy into
}

// A database written before exchanges kept attempts and epochs: its marks read as attempt 0 of the
// empty epoch (what the devices of that time send), and the new columns are kept from then on.
TEST(StoreBatch, ADatabaseFromBeforeAttemptsGetsTheirColumns)
{
    TempDatabase database;
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(database.path().c_str(), &old), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(old,
                  "CREATE TABLE exchanges (player TEXT NOT NULL, game TEXT NOT NULL, device TEXT NOT NULL, seq INTEGER NOT NULL,"
                  " delta INTEGER NOT NULL, PRIMARY KEY (player, game, device)) WITHOUT ROWID;"
                  "INSERT INTO exchanges VALUES ('tk_0123456789abcdefghjk', 'lexorb', 'devone000001', 3, 10);",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(old);

    std::string const player = "tk_0123456789abcdefghjk";
    for (int opening = 0; opening < 2; ++opening) {
        auto store = SqliteAccountStore::open(database.path());
        ASSERT_TRUE(store) << store.error().message;
        std::optional<ExchangeMark> read;
        ASSERT_TRUE(store.value()->transact([&](AccountTransaction& transaction) -> Result<Ok> {
            auto mark = transaction.lastExchange(player, "lexorb", "devone000001");
            if (!mark)
                return mark.error();
            read = mark.value();
            return transaction.writeExchange(player, "lexorb", "devone000001", { 4, 7, 2, "e1", "old " });
        }));
        ExchangeMark const expected = opening == 0 ? ExchangeMark { 3, 10 } : ExchangeMark { 4, 7, 2, "e1", "old " };
        EXPECT_EQ(read, expected);
    }
}

}
}

namespace lexorb::server {
namespace {

// A client whose transactions are costly, queued from many connections at once, must not hold
// another client's exchange behind all of them; nor may one client take the whole queue.
TEST(StoreBatch, ClientsTakeTurnsAndACostlyOneGetsNoMoreThanItsShare)
{
    TempDatabase database;
    std::size_t const maxQueued = 40;
    auto workers = sqliteWorkers(database, maxQueued);
    ASSERT_TRUE(workers) << workers.error().message;
    StoreWorkers& store = *workers.value();

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> finished;
    auto record = [&](std::string what) {
        return [&, what](Result<Ok> outcome) {
            std::lock_guard lock(mutex);
            finished.push_back(what + (outcome ? "" : " failed"));
            changed.notify_all();
        };
    };
    // Each of its transactions takes longer than a whole batch may.
    auto costly = [&](std::string player) {
        AccountStore::Work write = credit(std::move(player), 1);
        return [write](AccountTransaction& transaction) {
            std::this_thread::sleep_for(StoreWorkers::batchBudget * 2);
            return write(transaction);
        };
    };
    // The store learns what the costly client's transactions take.
    ASSERT_TRUE(store.postTransaction(costly("tk_heavy"), record("learnt"), "192.0.2.1"));
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished.size() == 1; });
        finished.clear();
    }

    bool released = false;
    ASSERT_TRUE(store.post([&](AccountStore&) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return released; });
    }));
    // The costly client queues its share and is refused beyond it, while another client still gets in.
    int heavyQueued = 0;
    while (store.postTransaction(costly("tk_heavy"), record("heavy"), "192.0.2.1"))
        ++heavyQueued;
    EXPECT_EQ(heavyQueued, int(maxQueued / 4));
    ASSERT_TRUE(store.postTransaction(credit("tk_light", 1), record("light"), "198.51.100.7"));
    ASSERT_TRUE(store.postTransaction(credit("tk_light", 1), record("light again"), "198.51.100.7"));
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    store.stop();

    ASSERT_EQ(finished.size(), std::size_t(heavyQueued) + 2);
    auto position = [&](std::string const& what) { return std::find(finished.begin(), finished.end(), what) - finished.begin(); };
    // The light client's exchanges each wait for one costly one at most, not for the whole queue.
    EXPECT_LE(position("light"), 1);
    EXPECT_LE(position("light again"), 3);
    auto accounts = SqliteAccountStore::open(database.path());
    ASSERT_TRUE(accounts);
    EXPECT_EQ(balance(*accounts.value(), "tk_heavy"), heavyQueued + 1);
    EXPECT_EQ(balance(*accounts.value(), "tk_light"), 2);
}

// What the tests below see happen, in order, from the database thread and the test's; and a hold on
// the queue, so that what is posted while it holds is taken together once it lets go.
struct Happenings {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    bool released { false };

    void note(std::string what)
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(what));
        changed.notify_all();
    }
    // Waits for `count` events, then forgets them.
    void awaitThenForget(std::size_t count)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return events.size() == count; });
        events.clear();
    }
    bool hold(StoreWorkers& store)
    {
        return store.post([this](AccountStore&) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return released; });
        });
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    StoreWorkers::Finish answered(std::string what)
    {
        return [this, what](Result<Ok>) { note(what + " answered"); };
    }
    // A credit that takes a quarter of the budget, saying when it runs.
    AccountStore::Work slowCredit(std::string player, std::string what)
    {
        AccountStore::Work write = credit(std::move(player), 1);
        return [this, write, what](AccountTransaction& transaction) {
            note(what + " runs");
            std::this_thread::sleep_for(StoreWorkers::batchBudget / 4);
            return write(transaction);
        };
    }
};

// Transactions that each take a quarter of the budget would fit four to a batch, and an exchange
// sharing a batch with them is answered only once all have run. Beside a client whose exchanges are
// far cheaper, each such one runs in a batch of its own instead: the cheap exchange is answered
// before the next of them starts.
TEST(StoreBatch, AnotherClientIsNotHeldToTheEndOfABatchOfCostlyOnes)
{
    TempDatabase database;
    auto workers = sqliteWorkers(database, 40);
    ASSERT_TRUE(workers) << workers.error().message;
    StoreWorkers& store = *workers.value();

    Happenings happened;
    auto costly = [&](int number) { return happened.slowCredit("tk_heavy", "heavy " + std::to_string(number)); };
    // The store learns what each client's transactions take.
    ASSERT_TRUE(store.postTransaction(costly(0), happened.answered("heavy 0"), "192.0.2.1"));
    ASSERT_TRUE(store.postTransaction(credit("tk_light", 1), happened.answered("light 0"), "198.51.100.7"));
    happened.awaitThenForget(3);
    ASSERT_TRUE(happened.hold(store));
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(store.postTransaction(costly(i), happened.answered("heavy " + std::to_string(i)), "192.0.2.1"));
    ASSERT_TRUE(store.postTransaction(credit("tk_light", 1), happened.answered("light"), "198.51.100.7"));
    happened.release();
    store.stop();

    std::vector<std::string> const& events = happened.events;
    auto position = [&](std::string const& what) { return std::find(events.begin(), events.end(), what) - events.begin(); };
    ASSERT_EQ(events.size(), 9u);
    EXPECT_LT(position("light answered"), position("heavy 2 runs"));
    EXPECT_LT(position("heavy 1 answered"), position("heavy 2 runs"));
}

// Clients alike in cost still share commits, however long their transactions: on PostgreSQL every
// exchange takes its round trips, and a commit of its own for each would make the disk the pace.
TEST(StoreBatch, ClientsAlikeInCostShareABatch)
{
    TempDatabase database;
    auto workers = sqliteWorkers(database, 40);
    ASSERT_TRUE(workers) << workers.error().message;
    StoreWorkers& store = *workers.value();

    Happenings happened;
    ASSERT_TRUE(store.postTransaction(happened.slowCredit("tk_one", "one"), happened.answered("one"), "192.0.2.1"));
    ASSERT_TRUE(store.postTransaction(happened.slowCredit("tk_two", "two"), happened.answered("two"), "192.0.2.2"));
    happened.awaitThenForget(4);
    ASSERT_TRUE(happened.hold(store));
    ASSERT_TRUE(store.postTransaction(happened.slowCredit("tk_one", "one again"), happened.answered("one again"), "192.0.2.1"));
    ASSERT_TRUE(store.postTransaction(happened.slowCredit("tk_two", "two again"), happened.answered("two again"), "192.0.2.2"));
    happened.release();
    store.stop();

    EXPECT_EQ(happened.events, (std::vector<std::string> { "one again runs", "two again runs", "one again answered", "two again answered" }));
}

}
}
