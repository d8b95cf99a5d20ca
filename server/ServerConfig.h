// ServerConfig: everything the operator chooses, from command-line flags over environment variables
// over defaults. `usage()` is the list the README repeats.
#pragma once

#include "base/Result.h"

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lexorb::server {

struct ServerConfig {
    std::string host { "127.0.0.1" };
    unsigned short port { 8090 };                 // 0: any free port (printed at start)
    std::string dataFolder;                       // the SQLite file lives here
    std::string postgres;                         // a libpq connection string; empty: SQLite
    std::string pageFolder;                       // the built web version; empty: no /lexorb/
    std::string releaseFolder;                    // empty: no /updates/
    std::string seasonsFile;                      // empty: the game's built-in seasons document
    std::string tlsCertificate, tlsKey;           // both or neither; PEM files
    std::set<std::string, std::less<>> corsOrigins { "lexorb://lexorb.localhost" };
    std::set<std::string, std::less<>> games { "lexorb" };
    int threads { 0 };                            // network threads; 0: one per core, from 2 to 4
    int storeWorkers { 0 };                       // database threads; 0: 1 for SQLite, 8 for PostgreSQL
    std::string accessLog { "-" };                // "-": standard output, "off", or a file appended to
    std::set<std::string, std::less<>> trustedProxies;   // whose X-Forwarded-For names the client
    std::string metricsHost;                      // empty: no metrics listener
    unsigned short metricsPort { 0 };
    std::chrono::milliseconds readTimeout { 10'000 };   // a request must arrive whole within this
    std::chrono::milliseconds databaseTimeout { 3000 };   // sync and health answer 503 past this
    int ratePerSecond { 20 };                     // sync and hello per client address; 0: no limit
    int rateBurst { 60 };
    std::set<std::string, std::less<>> rateExempt { "127.0.0.1", "::1" };
    bool help { false };

    std::string sqlitePath() const { return dataFolder + "/lexorb.sqlite3"; }
    bool usesTls() const { return !tlsCertificate.empty(); }
};

// `environment` looks a variable up (getenv in the program, a table in tests).
using Environment = std::function<std::optional<std::string>(char const* name)>;
Result<ServerConfig> readConfig(std::vector<std::string> const& arguments, Environment environment);

std::string usage();

}
