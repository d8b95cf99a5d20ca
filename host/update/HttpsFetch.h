// HttpsFetch: one blocking https GET for the update service, run on a worker thread. A manifest comes
// back in memory; a release goes to a file as it arrives, so a large one costs no memory. Both with a
// size limit, a stall limit, an overall deadline and progress reports on the way. Only https is
// spoken, redirects included.
#pragma once

#include "base/Result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {

struct FetchLimits {
    std::uint64_t maxBytes { 0 };
    // A transfer that moves no byte for this long is given up; so is a connection that takes longer.
    std::chrono::milliseconds stall { std::chrono::seconds(30) };
    // The whole transfer ends by then, however slowly the bytes keep coming; zero means no deadline.
    std::chrono::milliseconds deadline { 0 };
    // Trust these certificate authorities (a PEM file) instead of the system's; empty means the system's.
    std::string caFile;
    // Connections to one host and port go to another instead ("host:port:other-host:other-port"):
    // tests reach their own server under the configured name. Empty means none.
    std::string connectTo;
    // Asks the server not to answer from a cache, as a check for updates must see the newest manifest.
    bool noCache { false };
};

struct FetchProgress {
    std::uint64_t received { 0 };
    std::optional<std::uint64_t> total;   // when the server says
};

using ProgressReport = std::function<void(FetchProgress const&)>;

// The body of a 200 answer. Any other status, a body over the limit, a stall, an address that is not
// https, a certificate that is not trusted: an error naming the cause.
Result<std::vector<std::uint8_t>> fetchHttps(std::string const& url, FetchLimits const&, ProgressReport const& progress = nullptr);
// The same, the body written to the open file `descriptor` as it arrives; answers its size.
Result<std::uint64_t> fetchHttpsToFile(std::string const& url, FetchLimits const&, int descriptor, ProgressReport const& progress = nullptr);

}
