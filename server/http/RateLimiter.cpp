// The per-address token buckets; see RateLimiter.h.
#include "server/http/RateLimiter.h"

#include <algorithm>
#include <string_view>

namespace lexorb::server {

bool RateLimiter::admit(std::string const& given, Clock::time_point now)
{
    // An IPv4 client of a dual-stack socket is the same client as over IPv4.
    constexpr std::string_view mapped = "::ffff:";
    std::string address = given.starts_with(mapped) && given.find('.') != std::string::npos ? given.substr(mapped.size()) : given;
    if (m_limits.perSecond <= 0 || m_limits.exempt.contains(address))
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
