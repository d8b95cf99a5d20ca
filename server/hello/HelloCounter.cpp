// Reading and counting the daily hello; see HelloCounter.h.
#include "server/hello/HelloCounter.h"

#include "server/sync/JsonFields.h"

#include <chrono>
#include <ctime>

namespace lexorb::server {

// Turns a small JSON body into a checked HelloMessage and tallies such messages in a map guarded
// by a mutex. A caller parses a body, then passes the message and a date to count(); take() later
// empties the map into rows for storing. If storing fails, restore() adds those rows back, so
// hellos counted in the meantime are kept and summed. The parser stops at the first field that
// breaks its rule and does not look at fields it has no use for.
Result<HelloMessage> parseHello(std::string_view body, std::set<std::string, std::less<>> const& games)
{
    // Checked before parsing, so an oversized body costs no JSON work; exactly 1024 bytes still
    // pass.
    if (body.size() > maxHelloBytes)
        return Error { "the body is larger than 1 KB" };
    auto parsed = parseBoundedJson(body, 4);
    if (!parsed || !parsed->is_object())
        return Error { "the body is not a JSON object" };
    auto const& object = *parsed;
    HelloMessage hello;
    auto game = object.find("g");
    if (game == object.end() || !game->is_string() || games.find(game->get_ref<std::string const&>()) == games.end())
        return Error { "g: not a game of this server" };
    hello.game = game->get<std::string>();
    auto platform = object.find("p");
    if (platform == object.end() || !platform->is_string())
        return Error { "p: must be windows, android or web" };
    hello.platform = platform->get<std::string>();
    if (hello.platform != "windows" && hello.platform != "android" && hello.platform != "web")
        return Error { "p: must be windows, android or web" };
    auto first = object.find("n");
    // A missing `n` ends in the same error as a bad value; it is never taken as 0.
    auto number = first != object.end() ? wholeNumberIn(*first, 0, 1) : std::nullopt;
    if (!number)
        return Error { "n: must be 0 or 1" };
    hello.fresh = *number == 1;
    return hello;
}

void HelloCounter::count(HelloMessage const& hello, std::string const& utcDay)
{
    std::lock_guard lock(m_mutex);
    // A new key starts at zero. The day is part of the key, so hellos on either side of midnight
    // stay apart even within one batch.
    ++m_counts[{ utcDay, hello.game, hello.platform, hello.fresh }];
}

std::vector<HelloCount> HelloCounter::take()
{
    std::map<Key, std::int64_t> counts;
    {
        // Only the swap happens under the lock; the rows are built afterwards, so count() is not
        // held up by the copying.
        std::lock_guard lock(m_mutex);
        counts.swap(m_counts);
    }
    std::vector<HelloCount> taken;
    for (auto const& [key, count] : counts)
        taken.push_back({ std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key), count });
    return taken;
}

void HelloCounter::restore(std::vector<HelloCount> const& counts)
{
    std::lock_guard lock(m_mutex);
    // Adds instead of assigning: with 3 taken back and 2 counted since, the entry becomes 5.
    for (HelloCount const& count : counts)
        m_counts[{ count.day, count.game, count.platform, count.fresh }] += count.count;
}

std::string utcDay()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts {};
    gmtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

}
