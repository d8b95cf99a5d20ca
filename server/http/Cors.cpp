// Cross-origin answers; see Cors.h.
#include "server/http/Cors.h"

namespace lexorb::server {

// Decides by the request's Origin header which cross-origin headers an answer carries. Ordinary
// answers are amended in place, while a preflight gets an answer of its own, both checked against
// the same set of origins.
void Cors::decorate(std::string_view origin, Response& response) const
{
    auto& headers = response.headers();
    // Added to what the answer varies by already (the web version's files vary by Accept-Encoding).
    auto vary = headers.find(http::field::vary);
    // set() replaces the field, so the old value is joined in: "Accept-Encoding" becomes
    // "Accept-Encoding, Origin". Done for refused origins too, as their answer differs from an
    // allowed one's.
    headers.set(http::field::vary, vary == headers.end() ? std::string("Origin") : std::string(vary->value()) + ", Origin");
    if (!origin.empty() && allows(origin))
        headers.set(http::field::access_control_allow_origin, origin);
}

Response Cors::preflight(Request const& request) const
{
    auto origin = request.find(http::field::origin);
    auto method = request.find(http::field::access_control_request_method);
    bool knownMethod = method != request.end() && (method->value() == "GET" || method->value() == "HEAD" || method->value() == "POST");
    // The missing header is tested first, because origin can't be dereferenced at end().
    if (origin == request.end() || !allows(origin->value()) || !knownMethod)
        return errorResponse(http::status::forbidden, "this origin may not call the server");
    Response response = emptyResponse(http::status::no_content);
    auto& headers = response.headers();
    headers.set(http::field::access_control_allow_origin, origin->value());
    headers.set(http::field::access_control_allow_methods, "GET, HEAD, POST");
    headers.set(http::field::access_control_allow_headers, "Content-Type");
    // In seconds: a browser may reuse this answer for up to a day.
    headers.set(http::field::access_control_max_age, "86400");
    headers.set(http::field::vary, "Origin");
    return response;
}

}
