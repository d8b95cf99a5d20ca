// The floor of the server's sync on SQLite: the same account work as one exchange of
// benchmarks/server/sync.lua — the same statements, settings and JSON texts — run straight from one
// thread, batched as the server batches (up to 64 exchanges in one BEGIN IMMEDIATE…COMMIT, each in
// a savepoint), with no HTTP, no JSON reading and no queue. The server's exchanges per second are
// reported as a ratio to this.
//   sqlite_floor <database file> [seconds = 10] [batch = 64]
#include <sqlite3.h>

#include "SyncPlayers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Needs the tables to exist already, since SQLite resolves their names while compiling. The
// persistent flag tells SQLite that the statement will be kept and reused many times; main
// finalizes it at the end. A failure ends the program.
sqlite3_stmt* prepare(sqlite3* database, char const* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite_floor: %s: %s\n", sql, sqlite3_errmsg(database));
        std::exit(1);
    }
    return statement;
}

// Steps a statement to its end and throws away any rows, so a SELECT costs its full read here. The
// reset makes the statement ready for new bindings and another run, and clearing leaves the old
// parameters as NULL. Any status but done ends the program, a busy database included; an open
// transaction is then never committed.
void run(sqlite3* database, sqlite3_stmt* statement)
{
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (status != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite_floor: %s\n", sqlite3_errmsg(database));
        std::exit(1);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sqlite_floor <database file> [seconds] [batch]\n");
        return 2;
    }
    double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    int batch = argc > 3 ? std::atoi(argv[3]) : 64;
    // SQLite accepts this setting only before the library is initialised, so it has to come before
    // the open.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);   // as the server sets it
    sqlite3* database = nullptr;
    // No mutex on the connection: it and its statements must stay on this one thread.
    if (sqlite3_open_v2(argv[1], &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return 1;
    // The server's settings (SqliteAccountStore, checkpoints left to another thread) and schema.
    char const* setup = R"sql(
PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=16777216; PRAGMA wal_autocheckpoint=0;
CREATE TABLE IF NOT EXISTS accounts (player TEXT PRIMARY KEY, gems INTEGER NOT NULL,
    created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));
CREATE TABLE IF NOT EXISTS account_games (player TEXT NOT NULL, game TEXT NOT NULL, inv TEXT NOT NULL, seasons TEXT NOT NULL,
    daily TEXT NOT NULL, PRIMARY KEY (player, game)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS exchanges (player TEXT NOT NULL, game TEXT NOT NULL, device TEXT NOT NULL, seq INTEGER NOT NULL,
    delta INTEGER NOT NULL, PRIMARY KEY (player, game, device)) WITHOUT ROWID;
)sql";
    if (sqlite3_exec(database, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt* begin = prepare(database, "BEGIN IMMEDIATE");
    sqlite3_stmt* commit = prepare(database, "COMMIT");
    // The same savepoint name serves every exchange. Each one is released before the next is
    // opened, so they never nest in each other, only in the batch's transaction.
    sqlite3_stmt* savepoint = prepare(database, "SAVEPOINT work");
    sqlite3_stmt* release = prepare(database, "RELEASE work");
    sqlite3_stmt* selectAccount = prepare(database, "SELECT gems FROM accounts WHERE player = ?1");
    sqlite3_stmt* insertAccount = prepare(database, "INSERT INTO accounts (player, gems) VALUES (?1, 0)");
    sqlite3_stmt* updateAccount = prepare(database, "UPDATE accounts SET gems = ?1 WHERE player = ?2");
    sqlite3_stmt* selectGame = prepare(database, "SELECT inv, seasons, daily FROM account_games WHERE player = ?1 AND game = ?2");
    // `excluded` is the row the INSERT would have added, so a player's first exchange inserts and
    // later ones overwrite the three texts in place.
    sqlite3_stmt* upsertGame = prepare(database,
        "INSERT INTO account_games (player, game, inv, seasons, daily) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (player, game) DO UPDATE SET inv = excluded.inv, seasons = excluded.seasons, daily = excluded.daily");
    sqlite3_stmt* selectExchange = prepare(database, "SELECT seq, delta FROM exchanges WHERE player = ?1 AND game = ?2 AND device = ?3");
    sqlite3_stmt* upsertExchange = prepare(database,
        "INSERT INTO exchanges (player, game, device, seq, delta) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (player, game, device) DO UPDATE SET seq = excluded.seq, delta = excluded.delta");

    std::vector<std::string> const players = syncPlayers();
    std::string const inv = R"(["winter-scene","fx-winter"])";
    std::string const daily = R"({"last":"2026-12-10","step":1,"total":1})";
    auto text = [](sqlite3_stmt* statement, int index, std::string const& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Literals such as "lexorb" reach
        // this lambda as temporary strings that are gone before the statement runs, so a pointer
        // to them would dangle.
        sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    };

    auto started = std::chrono::steady_clock::now();
    auto until = started + std::chrono::duration<double>(seconds);
    long exchanges = 0;
    // The clock is read only between batches. The last batch runs to its commit even past the
    // deadline, and the rate is worked out from the time really taken.
    while (std::chrono::steady_clock::now() < until) {
        run(database, begin);
        for (int i = 0; i < batch; ++i, ++exchanges) {
            // Players take turns and the number rises once per round: with 2,000 players,
            // exchanges 0 to 1999 carry seq 1, and exchange 2000 returns to the first player with
            // seq 2. A round may end in the middle of a batch.
            std::string const& player = players[static_cast<std::size_t>(exchanges) % players.size()];
            long seq = exchanges / static_cast<long>(players.size()) + 1;
            run(database, savepoint);
            text(selectAccount, 1, player);
            // -1 stands for "no row": the counts this program writes start at 0 and only grow.
            std::int64_t gems = -1;
            if (sqlite3_step(selectAccount) == SQLITE_ROW)
                gems = sqlite3_column_int64(selectAccount, 0);
            // Stepped by hand because run() would discard the row. Without this reset, the next
            // bind on the statement would be refused as misuse.
            sqlite3_reset(selectAccount);
            if (gems < 0) {
                text(insertAccount, 1, player);
                run(database, insertAccount);
                gems = 0;
            }
            text(selectGame, 1, player);
            text(selectGame, 2, "lexorb");
            // The stored state is read for its cost only; what is written below does not depend on
            // it.
            run(database, selectGame);
            text(selectExchange, 1, player);
            text(selectExchange, 2, "lexorb");
            text(selectExchange, 3, "bench0000001");
            run(database, selectExchange);
            // One gem for each exchange, matching the delta of 1 stored below: a new player goes
            // from 0 to 1.
            sqlite3_bind_int64(updateAccount, 1, gems + 1);
            text(updateAccount, 2, player);
            run(database, updateAccount);
            // For seq 3 this gives {"winter-2026":{"free":[0,1],"prem":[],"pts":3}}. The changing
            // number gives the row new content in each round.
            std::string seasons = R"({"winter-2026":{"free":[0,1],"prem":[],"pts":)" + std::to_string(seq) + "}}";
            text(upsertGame, 1, player);
            text(upsertGame, 2, "lexorb");
            text(upsertGame, 3, inv);
            text(upsertGame, 4, seasons);
            text(upsertGame, 5, daily);
            run(database, upsertGame);
            text(upsertExchange, 1, player);
            text(upsertExchange, 2, "lexorb");
            text(upsertExchange, 3, "bench0000001");
            sqlite3_bind_int64(upsertExchange, 4, seq);
            sqlite3_bind_int64(upsertExchange, 5, 1);
            run(database, upsertExchange);
            // Folds the exchange into the outer transaction; other connections see none of it
            // until the batch commits.
            run(database, release);
        }
        run(database, commit);
    }
    // Taken before the clean-up, so finalizing and closing, which may checkpoint the log, do not
    // count.
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("SQLite floor (batches of %d, one thread): %.0f exchanges/s\n", batch, static_cast<double>(exchanges) / took);
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    for (sqlite3_stmt* statement : { begin, commit, savepoint, release, selectAccount, insertAccount, updateAccount, selectGame, upsertGame,
             selectExchange, upsertExchange })
        sqlite3_finalize(statement);
    sqlite3_close(database);
    return 0;
}
