// The players of benchmarks/server/sync.lua, for the floor programs that do its work without HTTP:
// the same ids, so that the floors touch the same rows the server does.
#pragma once

#include <string>
#include <vector>

// The id sync.lua gives its player number `n`.
inline std::string syncPlayerId(long n)
{
    static constexpr char alphabet[] = "0123456789abcdefghjkmnpqrstvwxyz";
    std::string text(20, '0');
    for (int i = 19; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = alphabet[n % 32];
        n /= 32;
    }
    return "tk_" + text;
}

// The 1,000 players of each of the two wrk threads, in the order the exchanges take them.
inline std::vector<std::string> syncPlayers()
{
    std::vector<std::string> players;
    for (long thread = 0; thread < 2; ++thread)
        for (long i = 0; i < 1000; ++i)
            players.push_back(syncPlayerId(thread * 1000000 + i + 7));
    return players;
}
