// GtkContentScheme: answers the web view's requests of the content scheme from a ContentServer.
// Requests for any other host name under the scheme fail; nothing is read from disk.
#pragma once

#include "host/ContentServer.h"

#include <string>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace lexorb {

class GtkContentScheme {
public:
    GtkContentScheme(ContentServer server, std::string hostName)
        : m_server(std::move(server))
        , m_hostName(std::move(hostName))
    {
    }

    void answer(WebKitURISchemeRequest*) const;

private:
    ContentServer m_server;
    std::string m_hostName;
};

}
