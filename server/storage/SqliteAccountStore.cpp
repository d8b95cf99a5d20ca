// The SQLite storage; see SqliteAccountStore.h. Every statement is prepared once, when the store opens.
#include "server/storage/SqliteAccountStore.h"

#include "server/sync/StoredStateReader.h"
#include "server/sync/StoredStateWriter.h"

#include <sqlite3.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace lexorb::server {

namespace {

constexpr char const* schema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    player TEXT PRIMARY KEY,
    gems INTEGER NOT NULL,
    created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))
);
CREATE TABLE IF NOT EXISTS account_games (
    player TEXT NOT NULL,
    game TEXT NOT NULL,
    inv TEXT NOT NULL,
    seasons TEXT NOT NULL,
    daily TEXT NOT NULL,
    PRIMARY KEY (player, game)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS exchanges (
    player TEXT NOT NULL,
    game TEXT NOT NULL,
    device TEXT NOT NULL,
    seq INTEGER NOT NULL,
    delta INTEGER NOT NULL,
    att INTEGER NOT NULL DEFAULT 0,
    ep TEXT NOT NULL DEFAULT '',
    retired TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (player, game, device)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS hello_counts (
    day TEXT NOT NULL,
    game TEXT NOT NULL,
    platform TEXT NOT NULL,
    fresh INTEGER NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (day, game, platform, fresh)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS health_checks (
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL
);
)sql";

// Below this much free space on the data folder's disk the store counts as unable to write: a commit
// that must grow the log would fail, and which one does is down to chance.
constexpr unsigned long long minimumFreeBytes = 1024 * 1024;

// SQLite keeps the message of the latest call on the connection, so this has to run before any
// other call, a reset included.
Error sqliteError(sqlite3* database, std::string_view doing)
{
    return Error { std::string(doing) + ": " + sqlite3_errmsg(database) };
}

// A database made before exchanges kept attempts and epochs gets their columns; its marks read as
// attempt 0 of the empty epoch, which is what the devices of that time send.
Result<Ok> addExchangeColumns(sqlite3* database)
{
    bool hasAtt = false;
    sqlite3_stmt* columns = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT name FROM pragma_table_info('exchanges')", -1, &columns, nullptr) != SQLITE_OK)
        return sqliteError(database, "reading the exchanges table");
    while (sqlite3_step(columns) == SQLITE_ROW)
        if (std::string_view(reinterpret_cast<char const*>(sqlite3_column_text(columns, 0))) == "att")
            hasAtt = true;
    sqlite3_finalize(columns);
    if (hasAtt)
        return Ok {};
    char const* alter = "ALTER TABLE exchanges ADD COLUMN att INTEGER NOT NULL DEFAULT 0;"
                        "ALTER TABLE exchanges ADD COLUMN ep TEXT NOT NULL DEFAULT '';"
                        "ALTER TABLE exchanges ADD COLUMN retired TEXT NOT NULL DEFAULT '';";
    if (sqlite3_exec(database, alter, nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError(database, "adding the exchanges' attempt columns");
    return Ok {};
}

// One prepared statement, reset after every use.
class Statement {
public:
    Statement() = default;
    // A copy would finalize the same handle a second time.
    Statement(Statement const&) = delete;
    Statement& operator=(Statement const&) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }

    // Called once for each object: a second call would overwrite the handle without finalizing the
    // first. The PERSISTENT flag tells SQLite that the statement will be kept for long.
    Result<Ok> prepare(sqlite3* database, char const* sql)
    {
        m_database = database;
        if (sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK)
            return sqliteError(database, "preparing a statement");
        return Ok {};
    }

    // Parameters count from 1, while the result columns of integer() and text() count from 0.
    // Returning the statement allows a chain that ends in run().
    Statement& bind(int index, std::int64_t value)
    {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    Statement& bind(int index, std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may go
        // before the statement runs.
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }

    // True when a row is ready, false when done; the row's columns are read before the next call.
    Result<bool> step()
    {
        int status = sqlite3_step(m_statement);
        if (status == SQLITE_ROW)
            return true;
        if (status == SQLITE_DONE)
            return false;
        return sqliteError(m_database, "running a statement");
    }
    // Runs a statement that answers no rows.
    Result<Ok> run()
    {
        auto stepped = step();
        // Comes before the check so that a failed statement can be used again too; step() has
        // already saved the error's text.
        reset();
        if (!stepped)
            return stepped.error();
        return Ok {};
    }
    // A SELECT left on a row keeps its read open, so the reset also ends that. SQLite keeps bound
    // values across a reset, hence the separate clearing.
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    // Text, a real or an integer too large for 64 bits would read as some integer all the same.
    bool isInteger(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_INTEGER; }
    std::string text(int column) const { return std::string(textView(column)); }
    // Valid until the statement steps or resets.
    std::string_view textView(int column) const
    {
        auto const* bytes = reinterpret_cast<char const*>(sqlite3_column_text(m_statement, column));
        return bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))) : std::string_view();
    }

private:
    sqlite3* m_database { nullptr };
    sqlite3_stmt* m_statement { nullptr };
};

// Says why the data folder or the database file cannot be written, in the words an operator acts on.
Result<Ok> checkWritable(std::string const& path)
{
    namespace fs = std::filesystem;
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return Error { "the data folder " + folder + " does not exist" };
    auto refusal = [](std::string const& what) -> Error {
        if (errno == EROFS)
            return Error { what + " is on a read-only file system" };
        if (errno == EACCES || errno == EPERM)
            return Error { what + " is read-only to this user" };
        return Error { what + " cannot be written: " + std::strerror(errno) };
    };
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return refusal("the data folder " + folder);
    if (fs::exists(path, error) && access(path.c_str(), W_OK) != 0)
        return refusal("the database file " + path);
    return Ok {};
}

}

struct SqliteAccountStore::Statements {
    Statement begin, commit, rollback;
    Statement savepoint, release, rollbackToSavepoint;
    Statement selectAccount, insertAccount, updateAccount;
    Statement selectGame, upsertGame;
    Statement selectExchange, upsertExchange;
    Statement addHello, selectHello;
    Statement probe;
};

namespace {

class SqliteTransaction final : public AccountTransaction {
public:
    explicit SqliteTransaction(SqliteAccountStore::Statements& statements) : m_statements(statements) { }

    Result<std::optional<std::int64_t>> lockAccount(std::string const& player, CreateMissing create) override
    {
        // The whole transaction holds SQLite's write lock (BEGIN IMMEDIATE): the row is locked already.
        Statement& select = m_statements.selectAccount;
        select.bind(1, player);
        auto found = select.step();
        std::optional<Result<std::int64_t>> gems;
        if (found && found.value())
            gems = checkedBalance(select.isInteger(0) ? std::optional(select.integer(0)) : std::nullopt);
        select.reset();
        if (!found)
            return found.error();
        if (gems && !*gems)
            return gems->error();
        if (gems)
            return std::optional<std::int64_t> { gems->value() };
        if (create == CreateMissing::No)
            return std::optional<std::int64_t> {};
        if (auto inserted = m_statements.insertAccount.bind(1, player).run(); !inserted)
            return inserted.error();
        return std::optional<std::int64_t> { 0 };
    }

    Result<GameState> gameState(std::string const& player, std::string const& game) override
    {
        Statement& select = m_statements.selectGame;
        select.bind(1, player).bind(2, game);
        auto found = select.step();
        if (!found) {
            select.reset();
            return found.error();
        }
        if (!found.value()) {
            select.reset();
            return GameState {};
        }
        auto state = readStoredState(select.textView(0), select.textView(1), select.textView(2));
        select.reset();
        return state;
    }

    Result<std::optional<ExchangeMark>> lastExchange(std::string const& player, std::string const& game, std::string const& device) override
    {
        Statement& select = m_statements.selectExchange;
        select.bind(1, player).bind(2, game).bind(3, device);
        auto found = select.step();
        std::optional<ExchangeMark> mark;
        if (found && found.value())
            mark = ExchangeMark { select.integer(0), select.integer(1), select.integer(2), select.text(3), select.text(4) };
        select.reset();
        if (!found)
            return found.error();
        return mark;
    }

    Result<Ok> writeAccount(std::string const& player, std::int64_t gems) override
    {
        // The gems are parameter 1 and the player parameter 2, the reverse of the other
        // statements' order. An UPDATE that matches no row still succeeds, so the account must
        // have been made before.
        return m_statements.updateAccount.bind(1, gems).bind(2, player).run();
    }

    Result<Ok> writeGameState(std::string const& player, std::string const& game, GameState const& state) override
    {
        return m_statements.upsertGame.bind(1, player)
            .bind(2, game)
            .bind(3, storedInvText(state))
            .bind(4, storedSeasonsText(state))
            .bind(5, storedDailyText(state))
            .run();
    }

    Result<Ok> writeExchange(std::string const& player, std::string const& game, std::string const& device, ExchangeMark mark) override
    {
        return m_statements.upsertExchange.bind(1, player)
            .bind(2, game)
            .bind(3, device)
            .bind(4, mark.seq)
            .bind(5, mark.delta)
            .bind(6, mark.att)
            .bind(7, std::string_view(mark.epoch))
            .bind(8, std::string_view(mark.retired))
            .run();
    }

private:
    SqliteAccountStore::Statements& m_statements;
};

}

Result<std::unique_ptr<SqliteAccountStore>> SqliteAccountStore::open(std::string const& path, Checkpoints checkpoints, std::chrono::milliseconds timeout)
{
    // SQLite counts every allocation it makes under one process-wide lock, for statistics nobody
    // here reads: on the writer's thread that lock is taken several times per statement. Settable
    // only before SQLite's first use; if something else used it first, the counting stays.
    [[maybe_unused]] static int const uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    if (path != ":memory:")
        if (auto writable = checkWritable(path); !writable)
            return writable.error();
    sqlite3* database = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &database, flags, nullptr) != SQLITE_OK) {
        Error error { "opening " + path + ": out of memory" };
        if (database) {
            // SQLite's own text ("unable to open database file") does not say why; the system's does.
            int cause = sqlite3_system_errno(database);
            error = sqliteError(database, "opening " + path);
            if (cause != 0)
                error.message += " (" + std::string(std::strerror(cause)) + ")";
        }
        sqlite3_close(database);
        return error;
    }
    std::unique_ptr<SqliteAccountStore> store(new SqliteAccountStore(database, timeout));
    // SQLite opens a file it may not write read-only, quietly; every write would then fail.
    if (sqlite3_db_readonly(database, "main") == 1)
        return Error { "the database file " + path + " is read-only" };
    sqlite3_busy_timeout(database, static_cast<int>(timeout.count()));
    char* message = nullptr;
    // The log file is reused from its start after each full checkpoint; after a burst that grew it,
    // it is cut back to 16 MB.
    std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=16777216;") + schema;
    if (sqlite3_exec(database, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        Error error { "setting up " + path + ": " + (message ? message : "unknown error") };
        sqlite3_free(message);
        return error;
    }
    if (checkpoints == Checkpoints::Elsewhere)
        sqlite3_wal_hook(database, &SqliteAccountStore::restartLongLog, store.get());   // in place of SQLite's own checkpoints
    if (auto added = addExchangeColumns(database); !added)
        return added.error();
    if (auto prepared = store->prepare(); !prepared)
        return prepared.error();
    return store;
}

SqliteAccountStore::SqliteAccountStore(sqlite3* database, std::chrono::milliseconds timeout)
    : m_database(database)
    , m_timeout(timeout)
    , m_statements(std::make_unique<Statements>())
{
}

SqliteAccountStore::~SqliteAccountStore()
{
    m_statements.reset();   // statements first: a database with live statements does not close
    sqlite3_close(m_database);
}

// Called after each commit, once the write lock is released. While writes keep coming, a checkpoint
// beside the writer copies the log but never empties it, and the log starts over from its beginning
// only once it is empty. A checkpoint that empties it must have no writer at work, and one on another
// connection can only wait for such a moment, holding off every new writer while it waits (seconds
// under load, as the two back off in turn). Here, between the writer's transactions, that moment is
// now: the few pages the checkpointer has not yet copied are copied, and the next commit starts the
// log over. It never waits: when the checkpointer is copying at this instant, a later commit tries
// again.
int SqliteAccountStore::restartLongLog(void* context, sqlite3* database, char const* schema, int logFrames)
{
    if (logFrames <= logRestartFrames)
        return SQLITE_OK;
    auto* store = static_cast<SqliteAccountStore*>(context);
    sqlite3_busy_timeout(database, 0);
    (void)sqlite3_wal_checkpoint_v2(database, schema, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(database, static_cast<int>(store->m_timeout.count()));
    // The commit has happened whatever the checkpoint's outcome; a log that cannot be copied is the
    // checkpointer's to report.
    return SQLITE_OK;
}

Result<Ok> SqliteAccountStore::prepare()
{
    Statements& s = *m_statements;
    std::pair<Statement*, char const*> const all[] = {
        { &s.begin, "BEGIN IMMEDIATE" },
        { &s.commit, "COMMIT" },
        { &s.rollback, "ROLLBACK" },
        { &s.savepoint, "SAVEPOINT work" },
        { &s.release, "RELEASE work" },
        { &s.rollbackToSavepoint, "ROLLBACK TO work" },
        { &s.selectAccount, "SELECT gems FROM accounts WHERE player = ?1" },
        { &s.insertAccount, "INSERT INTO accounts (player, gems) VALUES (?1, 0)" },
        { &s.updateAccount, "UPDATE accounts SET gems = ?1 WHERE player = ?2" },
        { &s.selectGame, "SELECT inv, seasons, daily FROM account_games WHERE player = ?1 AND game = ?2" },
        { &s.upsertGame,
            "INSERT INTO account_games (player, game, inv, seasons, daily) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT (player, game) DO UPDATE SET inv = excluded.inv, seasons = excluded.seasons, daily = excluded.daily" },
        { &s.selectExchange, "SELECT seq, delta, att, ep, retired FROM exchanges WHERE player = ?1 AND game = ?2 AND device = ?3" },
        { &s.upsertExchange,
            "INSERT INTO exchanges (player, game, device, seq, delta, att, ep, retired) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
            "ON CONFLICT (player, game, device) DO UPDATE SET seq = excluded.seq, delta = excluded.delta, att = excluded.att, "
            "ep = excluded.ep, retired = excluded.retired" },
        { &s.addHello,
            "INSERT INTO hello_counts (day, game, platform, fresh, count) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT (day, game, platform, fresh) DO UPDATE SET count = count + excluded.count" },
        { &s.selectHello, "SELECT game, platform, fresh, count FROM hello_counts WHERE day = ?1 ORDER BY game, platform, fresh" },
        { &s.probe,
            "INSERT INTO health_checks (id, at) VALUES (1, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')) "
            "ON CONFLICT (id) DO UPDATE SET at = excluded.at" },
    };
    for (auto const& [statement, sql] : all)
        if (auto prepared = statement->prepare(m_database, sql); !prepared)
            return prepared;
    return Ok {};
}

Result<Ok> SqliteAccountStore::transact(Work const& work)
{
    // If another connection keeps the write lock beyond the busy timeout, this fails and the work
    // is not run at all.
    if (auto begun = m_statements->begin.run(); !begun)
        return begun;
    SqliteTransaction transaction(*m_statements);
    Result<Ok> done = work(transaction);
    if (done) {
        // A failed commit falls through to the rollback below and is returned as the outcome.
        // After a failed work its own error is returned, and the result of the rollback is
        // ignored.
        done = m_statements->commit.run();
        if (done)
            return done;
    }
    // A failed COMMIT may already have ended the transaction; then there is nothing left to roll back.
    if (!sqlite3_get_autocommit(m_database))
        (void)m_statements->rollback.run();
    return done;
}

std::vector<Result<Ok>> SqliteAccountStore::transactEach(std::vector<Work> const& works)
{
    // With one work or none there is no commit to share, so the base class calls transact for it.
    if (works.size() <= 1)
        return AccountStore::transactEach(works);
    std::vector<Result<Ok>> outcomes;
    outcomes.reserve(works.size());
    // Gives every work the same error, also those that had succeeded, because the rollback takes
    // their writes away too. The rollback is skipped when no transaction is open, as after a
    // failed BEGIN.
    auto allFail = [&](Error const& error) {
        if (!sqlite3_get_autocommit(m_database))
            (void)m_statements->rollback.run();
        return std::vector<Result<Ok>>(works.size(), Result<Ok> { error });
    };
    if (auto begun = m_statements->begin.run(); !begun)
        return allFail(begun.error());
    SqliteTransaction transaction(*m_statements);
    for (Work const& work : works) {
        if (auto marked = m_statements->savepoint.run(); !marked)
            return allFail(marked.error());
        // Works run in order on one connection, so a later one sees what an earlier one wrote: if
        // the first raises a balance from 10 to 15, the second reads 15.
        Result<Ok> done = work(transaction);
        // A work's own failure undoes its writes alone; the savepoint ends either way.
        if (!done) {
            // ROLLBACK TO undoes the writes but leaves the savepoint in place, so the RELEASE
            // below is needed in both cases. With three works of which the second fails, the
            // outcomes are Ok, its error and Ok, and the commit stores the first and third.
            if (auto undone = m_statements->rollbackToSavepoint.run(); !undone)
                return allFail(undone.error());
        }
        if (auto released = m_statements->release.run(); !released)
            return allFail(released.error());
        outcomes.push_back(std::move(done));
    }
    // The outcomes collected so far hold only once this succeeds; otherwise they are thrown away.
    if (auto committed = m_statements->commit.run(); !committed)
        return allFail(committed.error());
    return outcomes;
}

Result<Ok> SqliteAccountStore::addHelloCounts(std::vector<HelloCount> const& counts)
{
    // The transaction object is not needed, because addHello belongs to the same connection and so
    // runs inside the transaction. If one count fails, the earlier ones are rolled back, and the
    // caller can hand in the whole batch again.
    return transact([&](AccountTransaction&) -> Result<Ok> {
        for (HelloCount const& count : counts) {
            auto added = m_statements->addHello.bind(1, count.day)
                             .bind(2, count.game)
                             .bind(3, count.platform)
                             .bind(4, count.fresh ? 1 : 0)
                             .bind(5, count.count)
                             .run();
            if (!added)
                return added;
        }
        return Ok {};
    });
}

Result<std::vector<HelloCount>> SqliteAccountStore::helloCounts(std::string const& day)
{
    Statement& select = m_statements->selectHello;
    select.bind(1, day);
    std::vector<HelloCount> counts;
    // Each pass copies one row, as the next step() replaces it. Both ways out reset the statement,
    // so a failure halfway does not leave the read open.
    for (;;) {
        auto row = select.step();
        if (!row) {
            select.reset();
            return row.error();
        }
        if (!row.value())
            break;
        // The day is not among the selected columns, so it comes from the argument and column 0 is
        // the game.
        counts.push_back({ day, select.text(0), select.text(1), select.integer(2) != 0, select.integer(3) });
    }
    select.reset();
    return counts;
}

Result<Ok> SqliteAccountStore::ping()
{
    char const* file = sqlite3_db_filename(m_database, "main");
    if (file && *file) {
        std::string folder = std::filesystem::path(file).parent_path().string();
        struct statvfs disk {};
        if (statvfs(folder.c_str(), &disk) == 0) {
            unsigned long long freeBytes = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
            if (freeBytes < minimumFreeBytes)
                return Error { "checking the disk: the disk of " + folder + " is full (under 1 MB free)" };
        }
    }
    // A real write, committed: reading alone says nothing of a file that can no longer be written.
    return transact([this](AccountTransaction&) { return m_statements->probe.run(); });
}

}
