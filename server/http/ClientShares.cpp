// The clients' shares of the network threads; see ClientShares.h.
#include "server/http/ClientShares.h"

#include <algorithm>

namespace lexorb::server {

// Admits up to a fixed number of requests per client, at least one, and queues callbacks for the
// rest. Each admitted request, whether at once or through its callback, needs one leave() to pass
// its place on.
ClientShares::ClientShares(std::size_t perClient)
    : m_perClient(std::max<std::size_t>(1, perClient))
{
}

bool ClientShares::enter(std::string const& client, std::function<void()> whenItsTurn)
{
    std::lock_guard lock(m_mutex);
    Share& share = m_shares[client];
    if (share.inside < m_perClient) {
        ++share.inside;
        return true;
    }
    share.waiting.push_back(std::move(whenItsTurn));
    return false;
}

void ClientShares::leave(std::string const& client)
{
    std::function<void()> next;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_shares.find(client);
        if (found == m_shares.end() || found->second.inside == 0)
            return;
        Share& share = found->second;
        if (share.waiting.empty()) {
            // Nobody is waiting here, so erasing loses no callback.
            if (--share.inside == 0)
                m_shares.erase(found);   // only clients with requests under way are kept
            return;
        }
        // The count stays as it is: the waiting request takes over the place.
        next = std::move(share.waiting.front());
        share.waiting.pop_front();
    }
    // Called after the lock is released, since the callback may enter or leave again and the mutex
    // isn't recursive.
    next();
}

std::size_t ClientShares::clients()
{
    std::lock_guard lock(m_mutex);
    return m_shares.size();
}

}
