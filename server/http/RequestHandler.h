// RequestHandler: what the transport hands each whole request to. The transport knows how bytes
// travel and nothing of the endpoints; the GameServer is the handler the program gives it.
#pragma once

#include "server/http/Response.h"

#include <functional>
#include <string>

namespace lexorb::server {

class RequestHandler {
public:
    virtual ~RequestHandler() = default;

    using Respond = std::function<void(Response)>;
    // Calls `respond` exactly once: at once, or later from another thread (a database thread).
    // `client` is the address the request came from: the peer's, or for a request through a trusted
    // proxy the one that proxy names.
    virtual void handle(Request&& request, std::string const& client, Respond respond) = 0;
};

}
