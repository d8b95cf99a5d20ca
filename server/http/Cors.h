// Cors: which other origins may read the server's answers from a page (the desktop host's content
// origin among them), and the headers and preflight answers that say so.
#pragma once

#include "server/http/Response.h"

#include <set>
#include <string>
#include <string_view>

namespace lexorb::server {

class Cors {
public:
    explicit Cors(std::set<std::string, std::less<>> origins) : m_origins(std::move(origins)) { }

    bool allows(std::string_view origin) const { return m_origins.find(origin) != m_origins.end(); }

    // Adds the allow headers when the request comes from an allowed origin. Every answer varies by
    // origin, so caches keep them apart.
    // `origin` is the request's Origin header, empty when it has none.
    void decorate(std::string_view origin, Response& response) const;

    // The answer to an OPTIONS request: 204 with what may be sent, for an allowed origin asking
    // about GET, HEAD or POST; 403 otherwise.
    Response preflight(Request const& request) const;

private:
    std::set<std::string, std::less<>> m_origins;
};

}
