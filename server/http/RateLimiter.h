// RateLimiter: a token bucket per client address (per /64 for IPv6), for the requests that cost the
// server a write (sync and hello). Each address may send `burst` at once and `perSecond` after that;
// a request over it is answered 429 at once. Addresses in `exempt` (by default the machine's own) are
// never limited.
//
// Behind a reverse proxy every request comes from the proxy's address: exempt it and limit there.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace lexorb::server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        double perSecond { 20 };   // 0: no limit
        double burst { 60 };
        std::set<std::string, std::less<>> exempt { "127.0.0.1", "::1" };
    };

    explicit RateLimiter(Limits limits) : m_limits(std::move(limits)) { }

    // Takes a token from the address's bucket; false when it has none. Safe from any thread.
    [[nodiscard]] bool admit(std::string const& address, Clock::time_point now);

    // At most this many addresses are remembered; past it, those whose buckets have filled up again
    // (idle ones, which lose nothing by being forgotten) are dropped.
    static constexpr std::size_t maxTracked = 100'000;

private:
    struct Bucket {
        double tokens { 0 };
        Clock::time_point filled {};
    };
    void forgetIdle(Clock::time_point now);

    Limits m_limits;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

}
