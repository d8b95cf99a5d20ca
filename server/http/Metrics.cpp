// The server's metrics; see Metrics.h.
#include "server/http/Metrics.h"

#include <cstdio>

namespace lexorb::server {

// Maps a request target to one of a fixed set of string literals. The maps in countRequest() keep
// these views as keys without owning the text, so a branch that returned part of `target` would
// leave keys dangling once the request is gone.
std::string_view Metrics::endpointOf(std::string_view target)
{
    if (target == "-")
        return "invalid";
    // Without a '?', find() gives npos and substr() keeps the whole target; "/api/sync?x=1" is cut
    // to "/api/sync".
    std::string_view path = target.substr(0, target.find('?'));
    if (path == "/api/sync")
        return "sync";
    if (path == "/api/hello")
        return "hello";
    if (path == "/healthz")
        return "health";
    if (path == "/seasons.json")
        return "seasons";
    if (path.starts_with("/updates/"))
        return "updates";
    // The slash in the prefix keeps a path like "/lexorbs" out of "page"; it falls through to
    // "other".
    if (path == "/lexorb" || path.starts_with("/lexorb/"))
        return "page";
    if (path == "/metrics")
        return "metrics";
    return "other";
}

void Metrics::countRequest(std::string_view target, unsigned status, std::chrono::steady_clock::duration took)
{
    std::string_view endpoint = endpointOf(target);
    double seconds = std::chrono::duration<double>(took).count();
    std::lock_guard lock(m_mutex);
    ++m_requests[{ endpoint, status }];
    Histogram& histogram = m_durations[endpoint];
    // The buckets are cumulative: a time is counted in each bucket whose bound it does not exceed.
    // 0.03 s raises the six from 0.05 to 2.5; 3 s raises none and shows only in `count`, which
    // text() prints as the +Inf bucket.
    for (std::size_t i = 0; i < bucketBounds.size(); ++i)
        if (seconds <= bucketBounds[i])
            ++histogram.buckets[i];
    ++histogram.count;
    histogram.sum += seconds;
}

void Metrics::countStoreError(std::string_view kind)
{
    std::lock_guard lock(m_mutex);
    // The map's transparent comparator lets a view be looked up directly, so a string is built
    // only the first time a kind fails.
    auto found = m_storeErrors.find(kind);
    if (found == m_storeErrors.end())
        found = m_storeErrors.emplace(std::string(kind), 0).first;
    ++found->second;
}

std::string Metrics::text()
{
    std::string out;
    // %.9g drops trailing zeros, so the bounds come out as "0.0005" and "1", where std::to_string
    // would write "0.000500" and "1.000000".
    auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", value);
        return std::string(text);
    };
    // Held until the text is complete, so a request's count and its histogram entry appear
    // together. m_queueDepth runs under this lock too and must not call back into this object, as
    // the mutex is not recursive.
    std::lock_guard lock(m_mutex);
    out += "# HELP lexorb_http_requests_total Answers sent, by endpoint and status.\n";
    out += "# TYPE lexorb_http_requests_total counter\n";
    for (auto const& [key, count] : m_requests)
        out += "lexorb_http_requests_total{endpoint=\"" + std::string(key.first) + "\",status=\"" + std::to_string(key.second) + "\"} "
            + std::to_string(count) + "\n";
    out += "# HELP lexorb_http_request_duration_seconds From a request read whole to its answer written.\n";
    out += "# TYPE lexorb_http_request_duration_seconds histogram\n";
    for (auto const& [endpoint, histogram] : m_durations) {
        std::string name = "lexorb_http_request_duration_seconds";
        std::string label = "endpoint=\"" + std::string(endpoint) + "\"";
        for (std::size_t i = 0; i < bucketBounds.size(); ++i)
            out += name + "_bucket{" + label + ",le=\"" + number(bucketBounds[i]) + "\"} " + std::to_string(histogram.buckets[i]) + "\n";
        out += name + "_bucket{" + label + ",le=\"+Inf\"} " + std::to_string(histogram.count) + "\n";
        out += name + "_sum{" + label + "} " + number(histogram.sum) + "\n";
        out += name + "_count{" + label + "} " + std::to_string(histogram.count) + "\n";
    }
    out += "# HELP lexorb_store_queue_depth Database jobs waiting now.\n";
    out += "# TYPE lexorb_store_queue_depth gauge\n";
    out += "lexorb_store_queue_depth " + std::to_string(m_queueDepth ? m_queueDepth() : 0) + "\n";
    out += "# HELP lexorb_store_errors_total Database work that failed, by what it was.\n";
    out += "# TYPE lexorb_store_errors_total counter\n";
    // Going through a fixed list rather than the map prints a 0 for a kind that has not failed
    // yet. A new kind has to be added here to be shown.
    for (char const* kind : { "sync", "health", "hello-counts" }) {
        auto found = m_storeErrors.find(std::string_view(kind));
        out += std::string("lexorb_store_errors_total{kind=\"") + kind + "\"} " + std::to_string(found == m_storeErrors.end() ? 0 : found->second) + "\n";
    }
    return out;
}

void MetricsEndpoint::handle(Request&& request, std::string const&, Respond respond)
{
    std::string_view target = request.target();
    Response response = errorResponse(http::status::not_found, "no such endpoint");
    if (target.substr(0, target.find('?')) == "/metrics") {
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            response = errorResponse(http::status::method_not_allowed, "method not allowed");
            response.headers().set(http::field::allow, "GET, HEAD");
        } else {
            response = textResponse(http::status::ok, "text/plain; version=0.0.4; charset=utf-8", m_metrics.text());
        }
    }
    // Done once the response is final, whichever branch chose it, since prepare_payload() sets the
    // length headers from the body.
    std::visit([&](auto& message) {
        message.version(request.version());
        message.prepare_payload();
    }, response.message);
    respond(std::move(response));
}

}
