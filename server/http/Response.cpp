// Building responses; see Response.h.
#include "server/http/Response.h"

#include <nlohmann/json.hpp>

namespace lexorb::server {

// Builds each kind of answer and reads it back through std::visit, so callers need not know which
// body type a Response holds. errorResponse and jsonResponse go through textResponse, while
// sharedResponse points into memory it does not copy.
http::fields& Response::headers()
{
    return std::visit([](auto& message) -> http::fields& { return message.base(); }, message);
}

unsigned Response::status() const
{
    return std::visit([](auto const& message) { return message.result_int(); }, message);
}

std::uint64_t Response::bodyBytes() const
{
    return std::visit([](auto const& message) -> std::uint64_t {
        // The size is optional in Beast; a body that cannot tell its length counts as 0.
        auto length = message.payload_size();
        return length ? *length : 0;
    }, message);
}

Response textResponse(http::status status, std::string_view contentType, std::string body)
{
    TextMessage message { status, 11 };
    message.set(http::field::content_type, contentType);
    message.set(http::field::cache_control, "no-store");
    message.body() = std::move(body);
    return Response { std::move(message), nullptr };
}

Response errorResponse(http::status status, std::string_view message)
{
    // The inner pair makes an object, not an array; dump() escapes quotes and throws on text that
    // is not UTF-8.
    return textResponse(status, "application/json", nlohmann::json { { "error", message } }.dump());
}

Response jsonResponse(http::status status, std::string body)
{
    return textResponse(status, "application/json", std::move(body));
}

Response sharedResponse(std::shared_ptr<std::string const> bytes, std::string_view contentType)
{
    SharedMessage message { http::status::ok, 11 };
    message.set(http::field::content_type, contentType);
    // Moving the pointer into `holds` below does not move the string's bytes, so this span stays
    // valid.
    message.body() = http::span_body<char const>::value_type(bytes->data(), bytes->size());
    return Response { std::move(message), std::move(bytes) };
}

Response emptyResponse(http::status status)
{
    TextMessage message { status, 11 };
    message.set(http::field::cache_control, "no-store");
    return Response { std::move(message), nullptr };
}

}
