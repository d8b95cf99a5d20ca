// WebHttpClient: the page's HttpClient over the browser's fetch (http.js). One exists while the page
// runs; answers come back through one exported entry point and find their request by number.
//
// [X] GET without caching  [X] POST with a content type  [X] keep-alive  [X] no-CORS (opaque answers)
#pragma once

#include "platform/HttpClient.h"
#include "platform/PageLocation.h"

#include <map>

namespace lexorb::web {

class WebHttpClient final : public HttpClient {
public:
    WebHttpClient();
    ~WebHttpClient() override;

    void get(std::string const& url, Done done) override;
    void post(std::string const& url, std::string const& body, PostOptions const& options, Done done) override;

    // Called from the browser: a status of -1 means that no answer came.
    void answerArrived(int requestId, int status, std::string body);
    static WebHttpClient* instance();

private:
    int m_nextId { 1 };
    std::map<int, Done> m_pending;
};

// Where the page was loaded from and what it runs inside, read from the browser.
PageLocation currentPageLocation();

// Registers the page's offline worker (./sw.js) once the page has loaded, where the browser can.
void registerOfflineWorkerWhenLoaded();

}
