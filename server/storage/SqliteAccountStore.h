// SqliteAccountStore: the embedded default storage, one SQLite file in write-ahead-log mode. One
// server process owns the file; its writes are serialised by SQLite's write lock.
//
// Durability: synchronous=NORMAL. A committed exchange survives the server being killed at any moment;
// a power failure may lose the last commits but never leaves the file damaged.
#pragma once

#include "server/storage/AccountStore.h"

#include <chrono>
#include <memory>
#include <string>

struct sqlite3;

namespace lexorb::server {

class SqliteAccountStore final : public AccountStore {
public:
    // Who copies the write-ahead log back into the database file: the commit that fills it (SQLite's
    // own way), or a SqliteCheckpointer beside the store. With one beside it, the store still restarts
    // the log itself once a commit leaves more than `logRestartFrames` pages in it: see restartLongLog.
    enum class Checkpoints { ByWriter, Elsewhere };
    static constexpr int logRestartFrames = 4096;   // 16 MB of 4 KB pages

    // Opens (and creates when missing) the database file and its tables. ":memory:" gives a private
    // database that lives as long as the store.
    // A statement waits at most `timeout` for another connection's lock (the checkpointer's, another
    // process's) before it fails.
    [[nodiscard]] static Result<std::unique_ptr<SqliteAccountStore>> open(std::string const& path, Checkpoints = Checkpoints::ByWriter,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    ~SqliteAccountStore() override;

    Result<Ok> transact(Work const& work) override;
    // One transaction for all: SQLite has one writer, and a commit per exchange would make the disk
    // the pace of the whole server.
    std::vector<Result<Ok>> transactEach(std::vector<Work> const& works) override;
    Result<Ok> addHelloCounts(std::vector<HelloCount> const& counts) override;
    Result<std::vector<HelloCount>> helloCounts(std::string const& day) override;
    Result<Ok> ping() override;

    struct Statements;

private:
    SqliteAccountStore(sqlite3* database, std::chrono::milliseconds timeout);
    Result<Ok> prepare();
    static int restartLongLog(void* store, sqlite3*, char const* schema, int logFrames);

    sqlite3* m_database { nullptr };
    std::chrono::milliseconds m_timeout;
    std::unique_ptr<Statements> m_statements;
};

}
