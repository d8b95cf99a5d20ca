// The PostgreSQL storage; see PostgresAccountStore.h. Statements are prepared once per connection
// and every value travels as a parameter, never inside the statement's text.
#include "server/storage/PostgresAccountStore.h"

#include "server/sync/StoredStateReader.h"
#include "server/sync/StoredStateWriter.h"

#include <libpq-fe.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <string_view>

namespace lexorb::server {

namespace {

// Any number, shared by every process of this server: the key of the lock they take in turns while
// creating the tables.
constexpr char const* schemaLockKey = "737268";

// Sent whole through runCommand by open. PostgreSQL runs the statements of one such string as a
// single transaction, so a failure part way leaves none of them done. Every statement may run
// again on a ready database. CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so a
// new column needs an ALTER line of its own, with a default for the rows already there.
constexpr char const* schema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    player TEXT PRIMARY KEY,
    gems BIGINT NOT NULL,
    created TIMESTAMPTZ NOT NULL DEFAULT now()
);
CREATE TABLE IF NOT EXISTS account_games (
    player TEXT NOT NULL,
    game TEXT NOT NULL,
    inv TEXT NOT NULL,
    seasons TEXT NOT NULL,
    daily TEXT NOT NULL,
    PRIMARY KEY (player, game)
);
CREATE TABLE IF NOT EXISTS exchanges (
    player TEXT NOT NULL,
    game TEXT NOT NULL,
    device TEXT NOT NULL,
    seq BIGINT NOT NULL,
    delta BIGINT NOT NULL,
    PRIMARY KEY (player, game, device)
);
ALTER TABLE exchanges ADD COLUMN IF NOT EXISTS att BIGINT NOT NULL DEFAULT 0;
ALTER TABLE exchanges ADD COLUMN IF NOT EXISTS ep TEXT NOT NULL DEFAULT '';
ALTER TABLE exchanges ADD COLUMN IF NOT EXISTS retired TEXT NOT NULL DEFAULT '';
CREATE TABLE IF NOT EXISTS hello_counts (
    day TEXT NOT NULL,
    game TEXT NOT NULL,
    platform TEXT NOT NULL,
    fresh BOOLEAN NOT NULL,
    count BIGINT NOT NULL,
    PRIMARY KEY (day, game, platform, fresh)
);
CREATE TABLE IF NOT EXISTS health_checks (
    id INTEGER PRIMARY KEY,
    at TIMESTAMPTZ NOT NULL
);
)sql";

// `name` is what runPrepared asks for; both pointers are to string literals, which last as long as
// the program.
struct PreparedStatement {
    char const* name;
    char const* sql;
};

// The array's size must match its entries: with too few, the rest would be null names handed to
// libpq. The order of $1, $2 and so on is the order of the parameter lists below (update_account
// takes the gems first, then the player), and the readers address selected columns by position, so
// a change here needs one there.
constexpr std::array<PreparedStatement, 10> statements { {
    { "insert_account", "INSERT INTO accounts (player, gems) VALUES ($1, 0) ON CONFLICT (player) DO NOTHING" },
    { "lock_account", "SELECT gems FROM accounts WHERE player = $1 FOR UPDATE" },
    { "update_account", "UPDATE accounts SET gems = $1 WHERE player = $2" },
    { "select_game", "SELECT inv, seasons, daily FROM account_games WHERE player = $1 AND game = $2" },
    { "upsert_game",
        "INSERT INTO account_games (player, game, inv, seasons, daily) VALUES ($1, $2, $3, $4, $5) "
        "ON CONFLICT (player, game) DO UPDATE SET inv = excluded.inv, seasons = excluded.seasons, daily = excluded.daily" },
    { "select_exchange", "SELECT seq, delta, att, ep, retired FROM exchanges WHERE player = $1 AND game = $2 AND device = $3" },
    { "upsert_exchange",
        "INSERT INTO exchanges (player, game, device, seq, delta, att, ep, retired) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
        "ON CONFLICT (player, game, device) DO UPDATE SET seq = excluded.seq, delta = excluded.delta, att = excluded.att, "
        "ep = excluded.ep, retired = excluded.retired" },
    { "add_hello",
        "INSERT INTO hello_counts (day, game, platform, fresh, count) VALUES ($1, $2, $3, $4, $5) "
        "ON CONFLICT (day, game, platform, fresh) DO UPDATE SET count = hello_counts.count + excluded.count" },
    { "select_hello", "SELECT game, platform, fresh, count FROM hello_counts WHERE day = $1 ORDER BY game, platform, fresh" },
    { "probe", "INSERT INTO health_checks (id, at) VALUES (1, now()) ON CONFLICT (id) DO UPDATE SET at = excluded.at" },
} };

// To be called before anything else is done on the connection: libpq keeps only the message of its
// latest operation.
Error postgresError(pg_conn* connection, std::string_view doing)
{
    std::string message = PQerrorMessage(connection);
    // libpq ends its messages with a newline, which would break the one-line errors built from
    // them.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return Error { std::string(doing) + ": " + message };
}

// One statement's result, freed when it goes.
class QueryResult {
public:
    // Takes ownership. Null is allowed: libpq reports a null result as a fatal error and clears it
    // without effect, so a statement that got no answer simply counts as failed.
    explicit QueryResult(PGresult* result) : m_result(result) { }
    // A copy would free the same result twice.
    QueryResult(QueryResult const&) = delete;
    QueryResult& operator=(QueryResult const&) = delete;
    ~QueryResult() { PQclear(m_result); }

    bool succeeded() const
    {
        // COMMAND_OK is the success of a statement without rows, TUPLES_OK that of a SELECT, even
        // one that found nothing.
        auto status = PQresultStatus(m_result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    int rows() const { return PQntuples(m_result); }
    std::string text(int row, int column) const { return std::string(textView(row, column)); }
    // Valid as long as this result.
    std::string_view textView(int row, int column) const
    {
        return std::string_view(PQgetvalue(m_result, row, column), static_cast<std::size_t>(PQgetlength(m_result, row, column)));
    }
    // None for anything but a whole number that fits 64 bits.
    std::optional<std::int64_t> integer(int row, int column) const
    {
        std::string value = text(row, column);
        std::int64_t number = 0;
        // from_chars stops at the first character that is no digit, so the end is compared too:
        // "12x" stops after 2 characters of 3 and gives none. 9223372036854775808, one past the
        // largest value, gives an error and so none as well.
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (value.empty() || error != std::errc {} || end != value.data() + value.size())
            return std::nullopt;
        return number;
    }

private:
    PGresult* m_result;
};

// Waits for the answer to the statement just sent, at most `timeout`: a database that is frozen (a
// stopped process, a lost network) must not hold a worker, and so every request behind it, for good.
// One that does not answer in time has its connection shut, as what it might still send could not be
// told from the next answer; the store connects again before its next use.
PGresult* awaitResult(pg_conn* connection, std::chrono::milliseconds timeout, bool& late)
{
    // Null is returned both for a lost connection and for a missed deadline; `late` tells the two
    // apart, as libpq has a message only for the first.
    late = false;
    // One deadline covers sending and every result: of 5000 ms, 2000 spent on sending leave 3000
    // for the answer.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    auto wait = [&](short events) {
        for (;;) {
            // Worked out afresh on each turn, so that a wait broken off by a signal does not start
            // the full time again.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;
            pollfd ready { PQsocket(connection), events, 0 };
            // The cap keeps the number within poll's int. A longer wait goes in turns: 150 s is
            // polled as 60, 60 and 30.
            int count = poll(&ready, 1, static_cast<int>(std::min<long long>(left, 60'000)));
            // A closed or broken socket counts as ready too; the PQconsumeInput or PQflush that
            // follows then reports the failure.
            if (count > 0)
                return true;
            // An interrupted poll, or one whose time ran out, goes back to the deadline check;
            // another failure ends the wait as if the time were up.
            if (count < 0 && errno != EINTR)
                return false;
        }
    };
    auto giveUp = [&](PGresult* kept) -> PGresult* {
        late = true;
        PQclear(kept);
        // Shut but not closed: the descriptor belongs to libpq, which closes it itself in PQreset
        // or PQfinish.
        shutdown(PQsocket(connection), SHUT_RDWR);
        (void)PQconsumeInput(connection);   // so that PQstatus says the connection is gone
        return nullptr;
    };
    // PQflush gives 0 when all is sent, 1 when some is left and -1 on failure. Input is waited for
    // and read here as well, because a server blocked on sending to us would not take the rest of
    // the statement until we read.
    for (int flushed = PQflush(connection); flushed != 0; flushed = PQflush(connection)) {
        if (flushed < 0)
            return nullptr;
        if (!wait(POLLOUT | POLLIN))
            return giveUp(nullptr);
        if (!PQconsumeInput(connection))
            return nullptr;
    }
    // libpq accepts no new statement until PQgetResult has returned null, so all results are
    // fetched and the last is kept. That one speaks for a string of several statements, such as
    // "BEGIN; SAVEPOINT work": the server skips whatever follows a failed statement, so the last
    // result is then the error.
    PGresult* last = nullptr;
    for (;;) {
        // PQgetResult blocks without a limit while the answer is incomplete, so it is called only
        // once libpq is no longer busy.
        while (PQisBusy(connection)) {
            if (!wait(POLLIN))
                return giveUp(last);
            if (!PQconsumeInput(connection)) {
                PQclear(last);
                return nullptr;
            }
        }
        PGresult* next = PQgetResult(connection);
        if (!next)
            return last;
        PQclear(last);
        last = next;
    }
}

// Has its own text, since libpq knows nothing of this deadline.
Error timedOut(char const* doing, std::chrono::milliseconds timeout)
{
    return Error { std::string(doing) + ": PostgreSQL did not answer within " + std::to_string(timeout.count()) + " ms" };
}

// Runs a prepared statement with text parameters.
Result<std::unique_ptr<QueryResult>> runPrepared(pg_conn* connection, std::chrono::milliseconds timeout, char const* name,
    std::initializer_list<std::string> parameters)
{
    // The pointers lead into the caller's list, which outlives this call.
    std::vector<char const*> values;
    for (std::string const& parameter : parameters)
        values.push_back(parameter.c_str());
    // Without lengths or formats every value is text, and the final 0 asks for text results too,
    // which is what QueryResult::integer and the "t" of a boolean rely on.
    if (!PQsendQueryPrepared(connection, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0))
        return postgresError(connection, name);
    bool late = false;
    PGresult* answer = awaitResult(connection, timeout, late);
    // Checked before the result: after a missed deadline there is none, and libpq's message would
    // speak of the shut connection instead.
    if (late)
        return timedOut(name, timeout);
    auto result = std::make_unique<QueryResult>(answer);
    if (!result->succeeded())
        return postgresError(connection, name);
    return result;
}

// For fixed commands without parameters. Unlike a prepared statement, `sql` may hold several
// commands separated by semicolons; its whole text also opens the error message.
Result<Ok> runCommand(pg_conn* connection, std::chrono::milliseconds timeout, char const* sql)
{
    if (!PQsendQuery(connection, sql))
        return postgresError(connection, sql);
    bool late = false;
    PGresult* answer = awaitResult(connection, timeout, late);
    if (late)
        return timedOut(sql, timeout);
    QueryResult result(answer);
    if (!result.succeeded())
        return postgresError(connection, sql);
    return Ok {};
}

// Borrows the connection and neither begins nor ends the transaction; transact and transactEach do
// that around the work. After a failed statement PostgreSQL refuses all others until a rollback,
// so a work should pass the error on.
class PostgresTransaction final : public AccountTransaction {
public:
    PostgresTransaction(pg_conn* connection, std::chrono::milliseconds timeout) : m_connection(connection), m_timeout(timeout) { }

    Result<std::optional<std::int64_t>> lockAccount(std::string const& player, CreateMissing create) override
    {
        // Two processes creating the same account at once: the second INSERT waits for the first to
        // commit and then does nothing; both go on to lock the one row.
        if (create == CreateMissing::Yes)
            if (auto inserted = runPrepared(m_connection, m_timeout, "insert_account", { player }); !inserted)
                return inserted.error();
        // The row lock lasts until commit or rollback, so no other transaction can change the
        // balance between this read and writeAccount. Another exchange of the same player waits
        // here.
        auto locked = runPrepared(m_connection, m_timeout, "lock_account", { player });
        if (!locked)
            return locked.error();
        // Reached when the account is missing and `create` is No.
        if (locked.value()->rows() == 0)
            return std::optional<std::int64_t> {};
        // Text that is no 64-bit number arrives as none, and checkedBalance makes the same error
        // of it as of -5 or 2^53.
        auto gems = checkedBalance(locked.value()->integer(0, 0));
        if (!gems)
            return gems.error();
        return std::optional<std::int64_t> { gems.value() };
    }

    Result<GameState> gameState(std::string const& player, std::string const& game) override
    {
        auto row = runPrepared(m_connection, m_timeout, "select_game", { player, game });
        if (!row)
            return row.error();
        // No row is the normal state before the account's first exchange with this game, not an
        // error.
        if (row.value()->rows() == 0)
            return GameState {};
        QueryResult const& found = *row.value();
        // The views point into the result held by `row`, which stays alive until the state has
        // been read.
        return readStoredState(found.textView(0, 0), found.textView(0, 1), found.textView(0, 2));
    }

    Result<std::optional<ExchangeMark>> lastExchange(std::string const& player, std::string const& game, std::string const& device) override
    {
        auto row = runPrepared(m_connection, m_timeout, "select_exchange", { player, game, device });
        if (!row)
            return row.error();
        // None tells the caller that this device has no exchange on record for the game, which
        // differs from a mark of zeros.
        if (row.value()->rows() == 0)
            return std::optional<ExchangeMark> {};
        auto seq = row.value()->integer(0, 0);
        auto delta = row.value()->integer(0, 1);
        auto att = row.value()->integer(0, 2);
        if (!seq || !delta || !att)
            return Error { "a stored exchange is not numbers" };
        return std::optional<ExchangeMark> { ExchangeMark { *seq, *delta, *att, row.value()->text(0, 3), row.value()->text(0, 4) } };
    }

    // An UPDATE that matches no row succeeds too, so the account must exist already: lockAccount
    // comes first.
    Result<Ok> writeAccount(std::string const& player, std::int64_t gems) override
    {
        return done(runPrepared(m_connection, m_timeout, "update_account", { std::to_string(gems), player }));
    }

    // Inserts or replaces all three texts together, so `state` must be the complete state and not
    // only what changed.
    Result<Ok> writeGameState(std::string const& player, std::string const& game, GameState const& state) override
    {
        return done(runPrepared(m_connection, m_timeout, "upsert_game",
            { player, game, storedInvText(state), storedSeasonsText(state), storedDailyText(state) }));
    }

    Result<Ok> writeExchange(std::string const& player, std::string const& game, std::string const& device, ExchangeMark mark) override
    {
        return done(runPrepared(m_connection, m_timeout, "upsert_exchange",
            { player, game, device, std::to_string(mark.seq), std::to_string(mark.delta), std::to_string(mark.att), mark.epoch, mark.retired }));
    }

private:
    // Drops the result of a write, which has no rows of interest, and keeps its error.
    static Result<Ok> done(Result<std::unique_ptr<QueryResult>> const& result)
    {
        if (!result)
            return result.error();
        return Ok {};
    }

    pg_conn* m_connection;
    std::chrono::milliseconds m_timeout;
};

}

// The order counts: session settings first, so that the limit covers the rest; then the tables;
// then the statements, which PostgreSQL can prepare only when their tables exist.
Result<std::unique_ptr<PostgresAccountStore>> PostgresAccountStore::open(std::string const& conninfo, std::chrono::milliseconds timeout)
{
    // A connection time limit of our own comes first, so that one in the operator's string wins.
    // libpq counts it in whole seconds, 2 at least.
    std::string connectSeconds = std::to_string(std::max<long long>(2, (timeout.count() + 999) / 1000));
    // The seconds are rounded up: 2500 ms gives 3, while 800 ms gives 1 and is raised to 2.
    char const* keywords[] = { "connect_timeout", "dbname", nullptr };
    char const* values[] = { connectSeconds.c_str(), conninfo.c_str(), nullptr };
    // The final 1 lets libpq expand a connection string given as dbname; its settings override the
    // entries before it.
    pg_conn* connection = PQconnectdbParams(keywords, values, 1);
    // The store owns the connection before any check, so each early return below closes it.
    std::unique_ptr<PostgresAccountStore> store(new PostgresAccountStore(connection, timeout));
    if (!connection)
        return Error { "connecting to PostgreSQL: out of memory" };
    if (PQstatus(connection) != CONNECTION_OK)
        return postgresError(connection, "connecting to PostgreSQL");
    if (auto ready = store->prepareSession(); !ready)
        return ready.error();
    // An advisory lock belongs to the session, not to a transaction: it lasts until the unlock, or
    // until the connection closes if that is never reached.
    std::string lock = std::string("SELECT pg_advisory_lock(") + schemaLockKey + ")";
    std::string unlock = std::string("SELECT pg_advisory_unlock(") + schemaLockKey + ")";
    if (auto locked = runCommand(connection, timeout, lock.c_str()); !locked)
        return locked.error();
    // The outcome is kept while the lock is given back, so that a failure here does not hold up
    // other processes. Its message is already copied and survives the unlock.
    auto created = runCommand(connection, timeout, schema);
    (void)runCommand(connection, timeout, unlock.c_str());
    if (!created)
        return created.error();
    if (auto prepared = store->prepareStatements(); !prepared)
        return prepared.error();
    return store;
}

PostgresAccountStore::PostgresAccountStore(pg_conn* connection, std::chrono::milliseconds timeout)
    : m_connection(connection)
    , m_timeout(timeout)
{
}

// SET holds for one session only, so this runs again after every reconnection. A number without a
// unit is in milliseconds.
Result<Ok> PostgresAccountStore::prepareSession()
{
    // Quiet the notices of CREATE TABLE IF NOT EXISTS on a ready database.
    PQsetNoticeProcessor(m_connection, [](void*, char const*) { }, nullptr);
    // The database ends a statement that waits too long (for a lock, say) itself, which keeps the
    // connection; the wait here is the backstop for a database that cannot even do that.
    std::string limit = "SET statement_timeout = " + std::to_string(m_timeout.count());
    return runCommand(m_connection, m_timeout + std::chrono::milliseconds(500), limit.c_str());
}

PostgresAccountStore::~PostgresAccountStore() { PQfinish(m_connection); }

Result<Ok> PostgresAccountStore::prepareStatements()
{
    // Prepared statements vanish with their session, hence the call from reconnectIfLost as well.
    // No parameter types are given: the server infers them from the columns, so "5" becomes a
    // BIGINT where gems are written.
    for (auto const& statement : statements) {
        bool late = false;
        if (!PQsendPrepare(m_connection, statement.name, statement.sql, 0, nullptr))
            return postgresError(m_connection, std::string("preparing ") + statement.name);
        // awaitResult sets `late` before it is tested below; the null it returns then is harmless
        // to QueryResult.
        QueryResult result(awaitResult(m_connection, m_timeout, late));
        if (late)
            return timedOut(statement.name, m_timeout);
        if (!result.succeeded())
            return postgresError(m_connection, std::string("preparing ") + statement.name);
    }
    return Ok {};
}

// Must not be called inside a transaction, as a new session knows nothing of the old one's writes
// and locks.
Result<Ok> PostgresAccountStore::reconnectIfLost()
{
    // Costs no round trip: this is only what libpq has noticed so far. A loss it has not noticed
    // makes the next statement fail, and the call after that connects again.
    if (PQstatus(m_connection) == CONNECTION_OK)
        return Ok {};
    // Connects with the parameters given to open, the connection time limit among them.
    PQreset(m_connection);
    if (PQstatus(m_connection) != CONNECTION_OK)
        return postgresError(m_connection, "connecting to PostgreSQL again");
    if (auto ready = prepareSession(); !ready)
        return ready;
    return prepareStatements();
}

Result<Ok> PostgresAccountStore::transact(Work const& work)
{
    if (auto connected = reconnectIfLost(); !connected)
        return connected;
    if (auto begun = runCommand(m_connection, m_timeout, "BEGIN"); !begun)
        return begun;
    PostgresTransaction transaction(m_connection, m_timeout);
    Result<Ok> done = work(transaction);
    // The outcome of COMMIT replaces that of the work, so a failed commit reaches the caller. The
    // result of ROLLBACK is dropped, because the work's error is the one worth reporting.
    if (done)
        done = runCommand(m_connection, m_timeout, "COMMIT");
    else
        (void)runCommand(m_connection, m_timeout, "ROLLBACK");
    return done;
}

std::vector<Result<Ok>> PostgresAccountStore::transactEach(std::vector<Work> const& works)
{
    // One work needs no savepoint, and none gives an empty list without touching the database.
    if (works.size() <= 1)
        return AccountStore::transactEach(works);
    // Gives every work the same error, those that had succeeded included, since the rollback takes
    // their writes too. It also leaves the connection ready for the next BEGIN.
    auto allFail = [&](Error const& error) {
        (void)runCommand(m_connection, m_timeout, "ROLLBACK");
        return std::vector<Result<Ok>>(works.size(), Result<Ok> { error });
    };
    // Nothing has begun yet, so there is nothing to roll back.
    if (auto connected = reconnectIfLost(); !connected)
        return std::vector<Result<Ok>>(works.size(), Result<Ok> { connected.error() });
    // Each savepoint's end and the next one's start travel together: one round trip between works.
    if (auto begun = runCommand(m_connection, m_timeout, "BEGIN; SAVEPOINT work"); !begun)
        return allFail(begun.error());
    PostgresTransaction transaction(m_connection, m_timeout);
    std::vector<Result<Ok>> outcomes;
    outcomes.reserve(works.size());
    // With three works of which the second fails, the first one's writes stay, the second's are
    // undone and the third still runs; the commit stores the first and third, and the outcomes are
    // Ok, error, Ok. Later works see the writes of earlier ones, and row locks are held until the
    // common commit.
    for (std::size_t i = 0; i < works.size(); ++i) {
        Result<Ok> done = works[i](transaction);
        // A work's own failure undoes its writes alone; the savepoint ends either way.
        if (!done)
            if (auto undone = runCommand(m_connection, m_timeout, "ROLLBACK TO SAVEPOINT work"); !undone)
                return allFail(undone.error());
        bool last = i + 1 == works.size();
        // ROLLBACK TO leaves the savepoint in place, so this release fits both cases. If a work
        // returned Ok although one of its statements failed, PostgreSQL refuses the release and
        // the whole batch fails.
        if (auto released = runCommand(m_connection, m_timeout, last ? "RELEASE SAVEPOINT work" : "RELEASE SAVEPOINT work; SAVEPOINT work"); !released)
            return allFail(released.error());
        outcomes.push_back(std::move(done));
    }
    // COMMIT of a transaction in error only rolls back, and says so without failing.
    if (PQtransactionStatus(m_connection) != PQTRANS_INTRANS)
        return allFail(Error { "the shared transaction broke off" });
    if (auto committed = runCommand(m_connection, m_timeout, "COMMIT"); !committed)
        return allFail(committed.error());
    return outcomes;
}

Result<Ok> PostgresAccountStore::addHelloCounts(std::vector<HelloCount> const& counts)
{
    // The statements go straight to m_connection, on which transact has already sent BEGIN, so
    // they belong to its transaction. As all or none are stored, storeHelloCounts can put a failed
    // batch back without counting anything twice.
    return transact([&](AccountTransaction&) -> Result<Ok> {
        for (HelloCount const& count : counts) {
            // Adds to a row already there: a stored 7 and a new 5 make 12.
            auto added = runPrepared(m_connection, m_timeout, "add_hello",
                { count.day, count.game, count.platform, count.fresh ? "true" : "false", std::to_string(count.count) });
            if (!added)
                return added.error();
        }
        return Ok {};
    });
}

Result<std::vector<HelloCount>> PostgresAccountStore::helloCounts(std::string const& day)
{
    if (auto connected = reconnectIfLost(); !connected)
        return connected.error();
    // A single SELECT sees one consistent state by itself, so no transaction is opened.
    auto rows = runPrepared(m_connection, m_timeout, "select_hello", { day });
    if (!rows)
        return rows.error();
    std::vector<HelloCount> counts;
    // PostgreSQL writes a true boolean as "t" in text results. The day is not selected, as it is
    // the one asked for.
    QueryResult const& result = *rows.value();
    for (int row = 0; row < result.rows(); ++row)
        counts.push_back({ day, result.text(row, 0), result.text(row, 1), result.text(row, 2) == "t", result.integer(row, 3).value_or(0) });
    return counts;
}

Result<Ok> PostgresAccountStore::ping()
{
    if (auto connected = reconnectIfLost(); !connected)
        return connected;
    // A real write: a database that still answers reads may refuse every write (read-only, full).
    auto row = runPrepared(m_connection, m_timeout, "probe", {});
    // Outside BEGIN a statement commits by itself before its success is reported, so success here
    // means that the write was committed. It keeps overwriting the row with id 1, so the table
    // does not grow.
    if (!row)
        return row.error();
    return Ok {};
}

}
