// HttpClient: JSON-text requests to the maker's game server. Every request is asynchronous: the call
// returns at once and `done` runs later on the game thread, exactly once, with the answer or the reason
// there is none. Nothing ever blocks the game.
#pragma once

#include "base/Result.h"

#include <functional>
#include <string>

namespace lexorb {

struct HttpResponse {
    int status { 0 };   // 0 for an opaque answer (a request without CORS), which cannot be read
    std::string body;

    bool ok() const { return status >= 200 && status <= 299; }
    bool operator==(HttpResponse const&) const = default;
};

enum class KeepAlive { No, Yes };   // Yes: the request completes even while the page is closing
enum class CorsMode { Cors, NoCors };   // NoCors: sent without asking the server; the answer is opaque

struct PostOptions {
    std::string contentType { "application/json" };
    KeepAlive keepAlive { KeepAlive::No };
    CorsMode mode { CorsMode::Cors };
};

class HttpClient {
public:
    // An error means no answer came (network, refused, aborted); any status that came is a value.
    using Done = std::function<void(Result<HttpResponse>)>;

    virtual ~HttpClient() = default;
    // GET with caching disabled: neither a cached answer nor one kept for later.
    virtual void get(std::string const& url, Done done) = 0;
    // POST of a text body (JSON, or JSON sent as plain text).
    virtual void post(std::string const& url, std::string const& body, PostOptions const& options, Done done) = 0;
};

}
