// HelloCounter: the daily hellos, counted per UTC day, game, platform and kind (a profile's first
// hello, or a returning one). Counted in memory and added to the database about once a second, so a
// hello costs no database write of its own; at most the last second of counts is lost if the process
// is killed (a SIGTERM writes them first).
#pragma once

#include "base/Result.h"
#include "server/storage/AccountStore.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace lexorb::server {

struct HelloMessage {
    std::string game;       // `g`
    std::string platform;   // `p`: windows, android or web
    bool fresh { false };   // `n` 1: the first hello of this profile for the game

    bool operator==(HelloMessage const&) const = default;
};

inline constexpr std::size_t maxHelloBytes = 1024;

// The error's message names the field and its rule.
Result<HelloMessage> parseHello(std::string_view body, std::set<std::string, std::less<>> const& games);

class HelloCounter {
public:
    // Thread-safe.
    void count(HelloMessage const& hello, std::string const& utcDay);
    // Hands over every count made so far and starts again from none.
    std::vector<HelloCount> take();
    // Puts counts back that could not be stored, to go with the next batch.
    void restore(std::vector<HelloCount> const& counts);

private:
    using Key = std::tuple<std::string, std::string, std::string, bool>;
    std::mutex m_mutex;
    std::map<Key, std::int64_t> m_counts;
};

// Today's UTC date, YYYY-MM-DD.
std::string utcDay();

}
