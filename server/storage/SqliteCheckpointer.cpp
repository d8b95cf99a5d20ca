// The log's copier; see SqliteCheckpointer.h.
#include "server/storage/SqliteCheckpointer.h"

#include <sqlite3.h>

#include <iostream>
#include <pthread.h>
#include <string_view>

namespace lexorb::server {

Result<std::unique_ptr<SqliteCheckpointer>> SqliteCheckpointer::start(std::string const& path, Limits limits)
{
    sqlite3* database = nullptr;
    // No CREATE: the stores have made the file and switched it to a write-ahead log already.
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Error error { "opening " + path + " for checkpoints: " + (database ? sqlite3_errmsg(database) : "out of memory") };
        sqlite3_close(database);
        return error;
    }
    // No busy handler: a round that finds the log busy (the writer restarting it) is simply skipped.
    // A connection learns that the file keeps a log only once it reads it; until then a checkpoint
    // finds nothing to do.
    sqlite3_stmt* mode = nullptr;
    bool logged = sqlite3_prepare_v2(database, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW
        && std::string_view(reinterpret_cast<char const*>(sqlite3_column_text(mode, 0))) == "wal";
    sqlite3_finalize(mode);
    if (!logged) {
        Error error { "checkpoints of " + path + ": the file keeps no write-ahead log" };
        sqlite3_close(database);
        return error;
    }
    return std::unique_ptr<SqliteCheckpointer>(new SqliteCheckpointer(database, limits));
}

SqliteCheckpointer::SqliteCheckpointer(sqlite3* database, Limits limits)
    : m_database(database)
    , m_limits(limits)
    , m_thread([this] { run(); })
{
}

SqliteCheckpointer::~SqliteCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    sqlite3_close(m_database);
}

void SqliteCheckpointer::run()
{
    pthread_setname_np(pthread_self(), "lexorb-checkpts");
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, m_limits.interval, [this] { return m_stopping; })) {
        lock.unlock();
        checkpoint();
        lock.lock();
    }
}

void SqliteCheckpointer::checkpoint()
{
    std::lock_guard round(m_roundMutex);
    int code = sqlite3_wal_checkpoint_v2(m_database, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Busy: the writer is restarting the log this moment; the next tick copies what follows.
    if (code == SQLITE_BUSY)
        return;
    if (code != SQLITE_OK)
        return report(code, "copying the log");
    m_lastReported = SQLITE_OK;
}

// Once per kind of failure, not every tick: a failing checkpoint leaves the log growing, which a
// maintainer must hear of, but a log full of the same line helps no one.
void SqliteCheckpointer::report(int code, char const* doing)
{
    if (code == m_lastReported)
        return;
    m_lastReported = code;
    std::cerr << "lexorb-server: checkpoint: " << doing << ": " << sqlite3_errmsg(m_database) << std::endl;
}

}
