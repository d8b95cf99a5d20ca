// The floor of the server's sync on SQLite as account work: what the database thread does for each
// exchange of benchmarks/server/sync.lua, and nothing else. The server's own store (SqliteAccountStore
// with the server's settings and statements, and a SqliteCheckpointer beside it) runs the server's own
// exchange (runExchange: the account locked, the stored state read, merged and written back, the
// device's mark) in the server's batches (transactEach, up to 64 at once), from one thread, with no
// HTTP, no reading of request bodies (the requests are made before their batch's clock starts) and
// no queue. sqlite_floor is the lower-level floor beside it: the same statements with fixed texts.
//   sqlite_account_floor <database file> [seconds = 10] [batch = 64]
#include "server/storage/SqliteAccountStore.h"
#include "server/storage/SqliteCheckpointer.h"
#include "server/sync/Exchange.h"

#include "benchmarks/server/SyncPlayers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace lexorb;
using namespace lexorb::server;

namespace {

// sync.lua's body for this player at this number, as the server reads it.
SyncRequest requestOf(std::string const& player, long seq)
{
    SyncRequest request;
    request.game = "lexorb";
    request.player = player;
    request.device = "bench0000001";
    request.seq = seq;
    request.delta = 1;
    request.state.inv = { "winter-scene", "fx-winter" };
    request.state.seasons["winter-2026"] = SeasonProgress { seq, { 0, 1 }, {} };
    request.state.daily = { "2026-12-10", 1, 1 };
    return request;
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sqlite_account_floor <database file> [seconds] [batch]\n");
        return 2;
    }
    double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    std::size_t batch = argc > 3 ? static_cast<std::size_t>(std::atoi(argv[3])) : 64;
    auto store = SqliteAccountStore::open(argv[1], SqliteAccountStore::Checkpoints::Elsewhere);
    if (!store) {
        std::fprintf(stderr, "sqlite_account_floor: %s\n", store.error().message.c_str());
        return 1;
    }
    auto checkpointer = SqliteCheckpointer::start(argv[1], {});
    if (!checkpointer) {
        std::fprintf(stderr, "sqlite_account_floor: %s\n", checkpointer.error().message.c_str());
        return 1;
    }
    std::vector<std::string> const players = syncPlayers();

    using Clock = std::chrono::steady_clock;
    Clock::duration spent {};
    long exchanges = 0;
    long failures = 0;
    std::vector<SyncRequest> requests;
    std::vector<AccountStore::Work> works;
    while (spent < std::chrono::duration<double>(seconds)) {
        requests.clear();
        works.clear();
        for (std::size_t i = 0; i < batch; ++i, ++exchanges)
            requests.push_back(requestOf(players[static_cast<std::size_t>(exchanges) % players.size()],
                exchanges / static_cast<long>(players.size()) + 1));
        for (SyncRequest const& request : requests)
            works.push_back([&request](AccountTransaction& transaction) -> Result<Ok> {
                auto answer = runExchange(transaction, request);
                if (!answer)
                    return answer.error();
                return Ok {};
            });
        auto started = Clock::now();
        for (Result<Ok> const& outcome : store.value()->transactEach(works))
            failures += outcome ? 0 : 1;
        spent += Clock::now() - started;
    }
    if (failures > 0) {
        std::fprintf(stderr, "sqlite_account_floor: %ld exchanges failed\n", failures);
        return 1;
    }
    std::printf("SQLite account-work floor (the server's exchange in batches of %zu, one thread): %.0f exchanges/s\n", batch,
        static_cast<double>(exchanges) / std::chrono::duration<double>(spent).count());
    return 0;
}
