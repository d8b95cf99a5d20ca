// GtkContentScheme: answers the web view's requests of the content scheme from a ContentServer.
// Requests for any other host name under the scheme fail; nothing is read from disk.
#pragma once

#include "host/ContentServer.h"

#include <string>
#include <thread>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace lexorb {

class GtkContentScheme {
public:
    // Starts decompressing the whole table on a worker, so that the page's first requests, which
    // come once the web engine has started, find their bytes ready.
    GtkContentScheme(ContentServer server, std::string hostName)
        : m_server(std::move(server))
        , m_hostName(std::move(hostName))
        , m_decoder([server = m_server] { server.decodeAll(); })
    {
    }
    ~GtkContentScheme() { m_decoder.join(); }
    GtkContentScheme(GtkContentScheme const&) = delete;
    GtkContentScheme& operator=(GtkContentScheme const&) = delete;

    void answer(WebKitURISchemeRequest*) const;

private:
    ContentServer m_server;
    std::string m_hostName;
    std::thread m_decoder;
};

}
