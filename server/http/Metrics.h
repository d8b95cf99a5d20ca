// Metrics: the server's counters in the Prometheus text format, served at /metrics on a listener of
// its own (--metrics-listen) so that they never face the public port:
//   lexorb_http_requests_total{endpoint,status}        answers sent
//   lexorb_http_request_duration_seconds{endpoint}     from a request read whole to its answer written
//   lexorb_store_queue_depth                           database jobs waiting now
//   lexorb_store_errors_total{kind}                    failed database work, by what it was
// Endpoints are the server's own few names ("sync", "hello", …, "other", "invalid" for a request
// that could not be read), never the paths sent, so a client cannot grow the list.
#pragma once

#include "server/http/RequestHandler.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace lexorb::server {

class Metrics {
public:
    // `queueDepth` is asked at each scrape.
    explicit Metrics(std::function<std::size_t()> queueDepth = {}) : m_queueDepth(std::move(queueDepth)) { }

    void setQueueDepth(std::function<std::size_t()> queueDepth) { m_queueDepth = std::move(queueDepth); }
    // `target` as the request line had it, or "-" for a request that could not be read.
    void countRequest(std::string_view target, unsigned status, std::chrono::steady_clock::duration took);
    // kind: "sync", "health", "hello-counts".
    void countStoreError(std::string_view kind);

    std::string text();

    static std::string_view endpointOf(std::string_view target);

    static constexpr std::array<double, 12> bucketBounds { 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5 };

private:
    struct Histogram {
        std::array<std::uint64_t, bucketBounds.size()> buckets {};
        std::uint64_t count { 0 };
        double sum { 0 };
    };
    std::function<std::size_t()> m_queueDepth;
    std::mutex m_mutex;
    std::map<std::pair<std::string_view, unsigned>, std::uint64_t> m_requests;
    std::map<std::string_view, Histogram> m_durations;
    std::map<std::string, std::uint64_t, std::less<>> m_storeErrors;
};

// The handler of the metrics listener: GET /metrics, and 404 for anything else.
class MetricsEndpoint final : public RequestHandler {
public:
    explicit MetricsEndpoint(Metrics& metrics) : m_metrics(metrics) { }
    void handle(Request&& request, std::string const& client, Respond respond) override;

private:
    Metrics& m_metrics;
};

}
