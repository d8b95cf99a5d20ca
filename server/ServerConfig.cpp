// Reading the server's settings; see ServerConfig.h.
#include "server/ServerConfig.h"

#include "server/sync/JsonFields.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <thread>

namespace lexorb::server {

namespace {

// Splits at commas, trims spaces (not tabs) from both ends of each item and drops the empty ones.
// The set removes duplicates and sorts: "b, a,,b" gives a and b.
std::set<std::string, std::less<>> commaList(std::string const& text)
{
    std::set<std::string, std::less<>> items;
    std::size_t start = 0;
    // The test is <= so that the text after a final comma gets its turn too. For "a," the second
    // round starts at 2, the size, finds an empty item and moves start to 3, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        while (!item.empty() && item.front() == ' ')
            item.erase(item.begin());
        while (!item.empty() && item.back() == ' ')
            item.pop_back();
        if (!item.empty())
            items.insert(item);
        start = end + 1;
    }
    return items;
}

// Takes the text only if all of it is one decimal number within the bounds, both included. Empty
// text, a leading space or plus sign, and a value too large for long all give nullopt.
std::optional<long> number(std::string const& text, long lowest, long highest)
{
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character it can't use, so the end has to be
    // compared as well: "80x" reads as 80 but stops one character short.
    if (error != std::errc {} || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// One setting: its flag, its environment variable, and how a value is taken.
struct Setting {
    char const* flag;
    char const* variable;
    // Returns an error that names neither the flag nor the variable; readConfig puts the one that
    // was used in front.
    std::function<Result<Ok>(ServerConfig&, std::string const&)> apply;
};

// Calls `set` only with a value inside the bounds, so the callers' casts to narrower types lose
// nothing as long as their bounds fit the type. "70000" for the port leaves the config alone and
// reports that the port must be a whole number from 0 to 65535.
Result<Ok> setNumber(char const* name, std::string const& text, long lowest, long highest, std::function<void(long)> const& set)
{
    auto value = number(text, lowest, highest);
    if (!value)
        return Error { std::string(name) + " must be a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) };
    set(*value);
    return Ok {};
}

// The one table behind both passes of readConfig, so a new entry works as a flag and as a variable
// at once. An entry replaces what an earlier source set and never adds to it, which is what lets a
// flag override its variable.
std::vector<Setting> const& settings()
{
    // Built on the first call and kept for the rest of the run. Every call returns the same
    // vector, so iterators taken from separate calls may be compared, as the flag lookup does.
    static std::vector<Setting> const all {
        { "--host", "LEXORB_SERVER_HOST", [](ServerConfig& c, std::string const& v) -> Result<Ok> { c.host = v; return Ok {}; } },
        { "--port", "LEXORB_SERVER_PORT", [](ServerConfig& c, std::string const& v) {
             return setNumber("the port", v, 0, 65535, [&](long n) { c.port = static_cast<unsigned short>(n); }); } },
        { "--data", "LEXORB_SERVER_DATA", [](ServerConfig& c, std::string const& v) -> Result<Ok> { c.dataFolder = v; return Ok {}; } },
        { "--postgres", "LEXORB_SERVER_POSTGRES", [](ServerConfig& c, std::string const& v) -> Result<Ok> { c.postgres = v; return Ok {}; } },
        { "--page", "LEXORB_SERVER_PAGE", [](ServerConfig& c, std::string const& v) -> Result<Ok> { c.pageFolder = v; return Ok {}; } },
        { "--releases", "LEXORB_SERVER_RELEASES", [](ServerConfig& c, std::string const& v) -> Result<Ok> { c.releaseFolder = v; return Ok {}; } },
        { "--seasons", "LEXORB_SERVER_SEASONS", [](ServerConfig& c, std::string const& v) -> Result<Ok> { c.seasonsFile = v; return Ok {}; } },
        { "--tls-cert", "LEXORB_SERVER_TLS_CERT", [](ServerConfig& c, std::string const& v) -> Result<Ok> { c.tlsCertificate = v; return Ok {}; } },
        { "--tls-key", "LEXORB_SERVER_TLS_KEY", [](ServerConfig& c, std::string const& v) -> Result<Ok> { c.tlsKey = v; return Ok {}; } },
        { "--cors-origins", "LEXORB_SERVER_CORS_ORIGINS", [](ServerConfig& c, std::string const& v) -> Result<Ok> {
             // The new list replaces the old one whole; to keep an earlier origin it has to be
             // listed again.
             c.corsOrigins = commaList(v);
             return Ok {}; } },
        { "--games", "LEXORB_SERVER_GAMES", [](ServerConfig& c, std::string const& v) -> Result<Ok> {
             // Stored before it is checked. That does no harm, because an error makes readConfig
             // return the error instead of the config.
             c.games = commaList(v);
             for (auto const& game : c.games)
                 if (!isLowerId(game, 32))
                     return Error { "game ids are 1 to 32 characters of a-z, 0-9 and -" };
             // Reached with text such as ",", which holds no items and so passes the loop above
             // untested.
             if (c.games.empty())
                 return Error { "the server needs at least one game" };
             return Ok {}; } },
        { "--threads", "LEXORB_SERVER_THREADS", [](ServerConfig& c, std::string const& v) {
             // Zero is refused here, which leaves it free to mean "not chosen" when readConfig
             // fills in the count at its end. The store worker count works the same way.
             return setNumber("the thread count", v, 1, 64, [&](long n) { c.threads = static_cast<int>(n); }); } },
        { "--store-workers", "LEXORB_SERVER_STORE_WORKERS", [](ServerConfig& c, std::string const& v) {
             return setNumber("the store worker count", v, 1, 64, [&](long n) { c.storeWorkers = static_cast<int>(n); }); } },
        { "--access-log", "LEXORB_SERVER_ACCESS_LOG", [](ServerConfig& c, std::string const& v) -> Result<Ok> { c.accessLog = v; return Ok {}; } },
        { "--trusted-proxies", "LEXORB_SERVER_TRUSTED_PROXIES", [](ServerConfig& c, std::string const& v) -> Result<Ok> {
             // Items are inserted one by one below, so without this a flag would add to the
             // variable's proxies instead of replacing them.
             c.trustedProxies.clear();
             for (auto const& item : commaList(v)) {
                 boost::system::error_code error;
                 auto address = boost::asio::ip::make_address(item, error);
                 if (error)
                     return Error { "not an address: " + item };
                 // Stores the address as the library writes it, not as it was typed, so that
                 // different spellings of one address become one entry: 0:0:0:0:0:0:0:1 is kept as
                 // ::1.
                 c.trustedProxies.insert(address.to_string());
             }
             return Ok {}; } },
        { "--metrics-listen", "LEXORB_SERVER_METRICS_LISTEN", [](ServerConfig& c, std::string const& v) -> Result<Ok> {
             // HOST:PORT, an IPv6 host in brackets.
             std::size_t colon = v.rfind(':');
             // The last colon is the one before the port, since an IPv6 host has colons of its
             // own. "[::1]:9464" splits at position 5 into "[::1]" and "9464"; a bare "9464" and
             // ":9464" are both refused.
             if (colon == std::string::npos || colon == 0)
                 return Error { "must be HOST:PORT, such as 127.0.0.1:9464" };
             std::string host = v.substr(0, colon);
             // The brackets only mark where the host ends and are not part of the address, so they
             // come off before parsing. "[]" is too short to be stripped and fails as an address.
             if (host.size() > 2 && host.front() == '[' && host.back() == ']')
                 host = host.substr(1, host.size() - 2);
             boost::system::error_code error;
             // Only the error matters here; the parsed address is dropped and the host kept as
             // text. Names such as localhost are refused, as nothing is looked up.
             boost::asio::ip::make_address(host, error);
             if (error)
                 return Error { "not an address to listen on: " + host };
             c.metricsHost = host;
             return setNumber("the metrics port", v.substr(colon + 1), 0, 65535, [&](long n) { c.metricsPort = static_cast<unsigned short>(n); }); } },
        { "--read-timeout-ms", "LEXORB_SERVER_READ_TIMEOUT_MS", [](ServerConfig& c, std::string const& v) {
             return setNumber("the read time-out", v, 50, 600'000, [&](long n) { c.readTimeout = std::chrono::milliseconds(n); }); } },
        { "--db-timeout-ms", "LEXORB_SERVER_DB_TIMEOUT_MS", [](ServerConfig& c, std::string const& v) {
             return setNumber("the database time-out", v, 100, 600'000, [&](long n) { c.databaseTimeout = std::chrono::milliseconds(n); }); } },
        { "--rate-limit", "LEXORB_SERVER_RATE_LIMIT", [](ServerConfig& c, std::string const& v) {
             // Zero is allowed here, where it turns the limit off, while the burst below starts at
             // 1.
             return setNumber("the rate limit", v, 0, 1'000'000, [&](long n) { c.ratePerSecond = static_cast<int>(n); }); } },
        { "--rate-burst", "LEXORB_SERVER_RATE_BURST", [](ServerConfig& c, std::string const& v) {
             return setNumber("the rate burst", v, 1, 1'000'000, [&](long n) { c.rateBurst = static_cast<int>(n); }); } },
        { "--rate-exempt", "LEXORB_SERVER_RATE_EXEMPT", [](ServerConfig& c, std::string const& v) -> Result<Ok> {
             c.rateExempt = commaList(v);
             return Ok {}; } },
    };
    return all;
}

}

// Settles each setting from its default, then its environment variable, then the command line, the
// later source winning. The first bad value ends the reading with an error. Checks and defaults
// that depend on several settings come last, once every source has been read.
Result<ServerConfig> readConfig(std::vector<std::string> const& arguments, Environment environment)
{
    ServerConfig config;
    auto home = environment("HOME");
    auto dataHome = environment("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME counts as unset. Next comes HOME, so /root gives
    // /root/.local/share/lexorb-server, and with neither the folder lies under the current
    // directory.
    config.dataFolder = (dataHome && !dataHome->empty() ? *dataHome : (home ? *home : std::string(".")) + "/.local/share") + "/lexorb-server";

    // An empty variable counts as unset, so a list can be emptied only by a flag, such as
    // --rate-exempt= with nothing after it. A bad variable is an error even when a flag would have
    // replaced its value.
    for (Setting const& setting : settings())
        if (auto value = environment(setting.variable); value && !value->empty())
            if (auto applied = setting.apply(config, *value); !applied)
                return Error { std::string(setting.variable) + ": " + applied.error().message };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string const& argument = arguments[i];
        // Reading goes on after --help, so a wrong option beside it is still reported as an error.
        if (argument == "--help" || argument == "-h") {
            config.help = true;
            continue;
        }
        // Only the first equals sign separates flag and value, so --postgres=host=db gives the
        // value "host=db". Without one, find returns npos and the whole argument is the flag.
        std::string flag = argument.substr(0, argument.find('='));
        auto setting = std::find_if(settings().begin(), settings().end(), [&](Setting const& s) { return flag == s.flag; });
        if (setting == settings().end())
            return Error { "unknown option " + flag + " (see --help)" };
        // A flag shorter than its argument means an equals sign was there, and the value after it
        // may be empty. Otherwise the next argument is the value, even if it begins with dashes,
        // and the index moves past it so that it isn't read as an option.
        std::string value;
        if (flag.size() < argument.size())
            value = argument.substr(flag.size() + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return Error { flag + " needs a value" };
        // A flag given twice is applied twice, so the last one stands.
        if (auto applied = setting->apply(config, value); !applied)
            return Error { flag + ": " + applied.error().message };
    }
    // Compared only now because the two may come from different sources, say the certificate from
    // its variable and the key from a flag. The test is true when exactly one of them is empty.
    if (config.tlsCertificate.empty() != config.tlsKey.empty())
        return Error { "TLS needs both --tls-cert and --tls-key" };
    // Has to wait until every source is read, since the count depends on whether PostgreSQL was
    // chosen.
    if (config.storeWorkers == 0)
        // On PostgreSQL a connection waits out a round trip for every statement: eight keep it busy.
        config.storeWorkers = config.postgres.empty() ? 1 : 8;
    // A core each, up to four: beyond that the threads wait on one another more than they serve, since
    // on SQLite one writer sets the pace.
    if (config.threads == 0)
        config.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    // Both counts are above zero by now. hardware_concurrency may return 0 when it can't tell,
    // which the clamp raises to 2; 16 cores come down to 4.
    return config;
}

// Written by hand and not built from settings(): a new option, or a changed default, has to be
// entered here as well. Values in parentheses at the end of an entry are mostly its default.
std::string usage()
{
    // A raw string, printed with its spacing and line breaks as they stand. It ends at the first
    // closing parenthesis followed directly by a double quote, so the text itself must not contain
    // that pair.
    return R"(lexorb-server: the game server (sync, hello, seasons, updates) and the web version.

usage: lexorb-server [options]      every option also reads from its environment variable

  --host ADDRESS          LEXORB_SERVER_HOST           address to listen on (127.0.0.1)
  --port N                LEXORB_SERVER_PORT           port (8090; 0 picks a free one)
  --data FOLDER           LEXORB_SERVER_DATA           SQLite data folder ($XDG_DATA_HOME/lexorb-server)
  --postgres CONNINFO     LEXORB_SERVER_POSTGRES       use PostgreSQL instead of SQLite (libpq string;
                                                       prefer the variable for passwords)
  --page FOLDER           LEXORB_SERVER_PAGE           the built web version, served at /lexorb/
  --releases FOLDER       LEXORB_SERVER_RELEASES       <game>/<platform>.json and release files, at /updates/
  --seasons FILE          LEXORB_SERVER_SEASONS        the seasons document, at /seasons.json
                                                       (the game's built-in one)
  --tls-cert FILE         LEXORB_SERVER_TLS_CERT       PEM certificate chain: serve https
  --tls-key FILE          LEXORB_SERVER_TLS_KEY        PEM private key
  --cors-origins LIST     LEXORB_SERVER_CORS_ORIGINS   origins whose pages may read answers
                                                       (lexorb://lexorb.localhost)
  --games LIST            LEXORB_SERVER_GAMES          game ids the server accepts (lexorb)
  --threads N             LEXORB_SERVER_THREADS        network threads (one per core, 2 to 4)
  --store-workers N       LEXORB_SERVER_STORE_WORKERS  database connections (1 SQLite, 8 PostgreSQL)
  --access-log WHERE      LEXORB_SERVER_ACCESS_LOG     "-" standard output, "off", or a file (-)
  --read-timeout-ms N     LEXORB_SERVER_READ_TIMEOUT_MS  a request must arrive within this (10000)
  --db-timeout-ms N       LEXORB_SERVER_DB_TIMEOUT_MS  sync and health answer 503 when the database
                                                       takes longer than this (3000)
  --rate-limit N          LEXORB_SERVER_RATE_LIMIT     syncs and hellos a second per client address,
                                                       after a burst; 0: no limit (20)
  --rate-burst N          LEXORB_SERVER_RATE_BURST     the burst (60)
  --rate-exempt LIST      LEXORB_SERVER_RATE_EXEMPT    addresses never limited, "" for none
                                                       (127.0.0.1,::1; add a reverse proxy's)
  --trusted-proxies LIST  LEXORB_SERVER_TRUSTED_PROXIES  proxy addresses whose X-Forwarded-For names
                                                       the client (none)
  --metrics-listen H:P    LEXORB_SERVER_METRICS_LISTEN  serve Prometheus metrics at /metrics on this
                                                       address of its own (off)

The access log is in the combined log format; SIGHUP opens its file again (after log rotation) and
stores the hello counts counted so far. Start-up messages and errors go to standard error.
)";
}

}
