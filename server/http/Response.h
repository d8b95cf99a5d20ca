// Response: what the server sends back for one request. Small answers own their text; files of the
// web version and the seasons document are sent from shared memory without a copy; release files
// stream from disk.
#pragma once

#include <boost/beast/http.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace lexorb::server {

namespace http = boost::beast::http;

using Request = http::request<http::string_body>;
using TextMessage = http::response<http::string_body>;
using SharedMessage = http::response<http::span_body<char const>>;
using FileMessage = http::response<http::file_body>;

struct Response {
    std::variant<TextMessage, SharedMessage, FileMessage> message;
    // Keeps the bytes of a SharedMessage alive until it is sent.
    std::shared_ptr<void const> holds;

    http::fields& headers();
    unsigned status() const;
    // The length of the body as sent (0 for HEAD).
    std::uint64_t bodyBytes() const;
};

// A short answer: `body` with its content type, and Cache-Control: no-store unless set later.
Response textResponse(http::status status, std::string_view contentType, std::string body);
// {"error": message} — messages are fixed texts of the server, never echoes of the request.
Response errorResponse(http::status status, std::string_view message);
Response jsonResponse(http::status status, std::string body);
// Bytes that outlive the response (the web version, the seasons document).
Response sharedResponse(std::shared_ptr<std::string const> bytes, std::string_view contentType);
Response emptyResponse(http::status status);

}
