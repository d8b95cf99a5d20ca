// The per-address token buckets; see RateLimiter.h.
#include "server/http/RateLimiter.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace lexorb::server {

namespace {

// The bucket an address draws from. An IPv4 client of a dual-stack socket is the same client as over
// IPv4; an IPv6 client is its /64, as one host is routinely given a whole /64 to pick from.
std::string bucketOf(std::string const& address)
{
    boost::system::error_code error;
    auto parsed = boost::asio::ip::make_address(address, error);
    if (error || !parsed.is_v6())
        return address;
    auto v6 = parsed.to_v6();
    if (v6.is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

}

bool RateLimiter::admit(std::string const& given, Clock::time_point now)
{
    if (m_limits.perSecond <= 0 || m_limits.exempt.contains(given))
        return true;
    std::string address = bucketOf(given);
    if (m_limits.exempt.contains(address))
        return true;
    std::lock_guard lock(m_mutex);
    if (m_buckets.size() >= maxTracked && !m_buckets.contains(address))
        forgetIdle(now);
    auto [bucket, fresh] = m_buckets.try_emplace(address, Bucket { m_limits.burst, now });
    Bucket& b = bucket->second;
    if (!fresh) {
        double seconds = std::chrono::duration<double>(now - b.filled).count();
        b.tokens = std::min(m_limits.burst, b.tokens + std::max(0.0, seconds) * m_limits.perSecond);
        b.filled = std::max(b.filled, now);
    }
    if (b.tokens < 1)
        return false;
    b.tokens -= 1;
    return true;
}

void RateLimiter::forgetIdle(Clock::time_point now)
{
    std::erase_if(m_buckets, [&](auto const& entry) {
        double seconds = std::chrono::duration<double>(now - entry.second.filled).count();
        return entry.second.tokens + seconds * m_limits.perSecond >= m_limits.burst;
    });
    // Every address busy at once: start afresh rather than grow without bound.
    if (m_buckets.size() >= maxTracked)
        m_buckets.clear();
}

}
