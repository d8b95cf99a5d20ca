// Serving the content scheme to WebKit; see GtkContentScheme.h.
#include "host/gtk/GtkContentScheme.h"

#include <webkit/webkit.h>

namespace lexorb {

namespace {

void fail(WebKitURISchemeRequest* request, char const* message)
{
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

}

void GtkContentScheme::answer(WebKitURISchemeRequest* request) const
{
    // Split by hand rather than by a URI parser: the path must reach the path rules exactly as it
    // was sent, invalid escapes included, and those rules decode it themselves.
    std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    auto schemeEnd = uri.find("://");
    if (schemeEnd == std::string_view::npos) {
        fail(request, "not an address of the content");
        return;
    }
    std::string_view rest = uri.substr(schemeEnd + 3);
    auto authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // The host name alone: one with a port or user part is another origin.
    if (authority != m_hostName) {
        fail(request, "no such host in the content");
        return;
    }
    std::string path(authorityEnd == std::string_view::npos ? std::string_view("/") : rest.substr(authorityEnd));

    auto served = m_server.serve(path);
    if (!served) {
        fail(request, served.error().message.c_str());
        return;
    }
    // The bytes stay the server's: the stream holds a reference to them, not a copy.
    auto* body = new std::shared_ptr<std::string const>(std::move(served.value().body));
    GBytes* bytes = g_bytes_new_with_free_func((*body)->data(), (*body)->size(),
        [](gpointer shared) { delete static_cast<std::shared_ptr<std::string const>*>(shared); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    // Headers first: setting them replaces what the content type put there. The type goes into both,
    // as fetch() reads the header and the engine the type.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", served.value().contentType.c_str());
    for (auto const& [name, value] : served.value().headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_response_set_content_type(response, served.value().contentType.c_str());
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(served.value().status), "OK");
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

}
