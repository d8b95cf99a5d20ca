// ClientShares: how many of one client's requests the network threads work on at once. A client
// that sends costly requests from many connections (a full account's 30 KB, parsed and checked) would
// otherwise keep every network thread busy with them, and another client's request would wait its turn
// behind all of them; held to a share, it leaves threads free for everyone else. Its further requests
// wait, each on its own connection, and go on in the order they came as its others are done.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lexorb::server {

class ClientShares {
public:
    explicit ClientShares(std::size_t perClient);

    // True when the client's request may go on now. Otherwise `whenItsTurn` is kept and called, on
    // the thread that lets one of the client's others go, once there is room; the request then counts
    // as inside. Safe from any thread.
    bool enter(std::string const& client, std::function<void()> whenItsTurn);
    // One of the client's requests is done; a waiting one, if any, takes its place.
    void leave(std::string const& client);

    // Clients with requests inside or waiting.
    std::size_t clients();

private:
    struct Share {
        std::size_t inside { 0 };
        std::deque<std::function<void()>> waiting;
    };

    std::size_t m_perClient;
    std::mutex m_mutex;
    std::unordered_map<std::string, Share> m_shares;
};

}
