// SqliteCheckpointer: copies the write-ahead log back into the database file on a thread and a
// connection of its own. Left to SQLite, the commit that fills the log does this copy and its two disk
// syncs itself, and every exchange waiting behind that commit waits for the disk: the slowest answers
// of a busy server were all such commits.
//
// A checkpoint that runs beside the writer never blocks it, but it cannot empty the log while writes
// keep arriving, and the log restarts from its beginning only once it is empty. Emptying it is the
// writer's part, between two of its transactions, once the log holds too much
// (SqliteAccountStore::Checkpoints::Elsewhere): by then this thread has copied nearly all of it.
#pragma once

#include "base/Result.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace lexorb::server {

class SqliteCheckpointer {
public:
    struct Limits {
        std::chrono::milliseconds interval { 50 };
    };

    [[nodiscard]] static Result<std::unique_ptr<SqliteCheckpointer>> start(std::string const& path, Limits limits);
    // Ends the thread after its current checkpoint.
    ~SqliteCheckpointer();

    SqliteCheckpointer(SqliteCheckpointer const&) = delete;
    SqliteCheckpointer& operator=(SqliteCheckpointer const&) = delete;

    // One round, as the thread runs every interval: copy what the log holds.
    void checkpoint();

private:
    SqliteCheckpointer(sqlite3* database, Limits limits);
    void run();
    void report(int code, char const* doing);

    sqlite3* m_database;
    Limits m_limits;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping { false };
    std::mutex m_roundMutex;   // one round at a time, the thread's or a caller's
    int m_lastReported { 0 };
    std::thread m_thread;
};

}
