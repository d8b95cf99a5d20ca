/*
 * Sends HTTP requests through the page's script and reads where the page was loaded from. Each
 * request files its handler in m_pending under a fresh number and passes that number along;
 * lexorb_httpArrived copies the answer's body, and answerArrived uses the number to find the
 * handler and run it once. The constructor and destructor set and clear the pointer by which
 * answers reach the client. The page's location takes a separate path: one direct call that
 * returns JSON.
 */
#include "platform/web/WebHttpClient.h"

#include "platform/web/ScriptText.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <cstdlib>
#include <emscripten/emscripten.h>

extern "C" {
void lexorb_httpSend(int requestId, char const* method, char const* url, char const* body, char const* contentType,
    int keepAlive, int noCors);
char* lexorb_pageLocation();
void lexorb_registerOfflineWorker();
}

namespace lexorb::web {

namespace {

WebHttpClient* s_instance = nullptr;

}

WebHttpClient::WebHttpClient()
{
    assert(!s_instance && "one WebHttpClient per page");
    s_instance = this;
}

WebHttpClient::~WebHttpClient()
{
    s_instance = nullptr;
}

WebHttpClient* WebHttpClient::instance() { return s_instance; }

void WebHttpClient::get(std::string const& url, Done done)
{
    int id = m_nextId++;
    // Filed before sending, so the number is known by the time any answer can come.
    m_pending.emplace(id, std::move(done));
    lexorb_httpSend(id, "GET", url.c_str(), nullptr, nullptr, 0, 0);
}

void WebHttpClient::post(std::string const& url, std::string const& body, PostOptions const& options, Done done)
{
    int id = m_nextId++;
    m_pending.emplace(id, std::move(done));
    lexorb_httpSend(id, "POST", url.c_str(), body.c_str(), options.contentType.c_str(), options.keepAlive == KeepAlive::Yes,
        options.mode == CorsMode::NoCors);
}

void WebHttpClient::answerArrived(int requestId, int status, std::string body)
{
    auto pending = m_pending.find(requestId);
    if (pending == m_pending.end())
        return;
    // The entry is gone before the handler runs, so the handler may start new requests and a
    // repeated answer is dropped. An empty handler is allowed: the answer is then ignored.
    Done done = std::move(pending->second);
    m_pending.erase(pending);
    if (!done)
        return;
    // Only a negative status is an error. A 404 reaches the handler as an HttpResponse, and so
    // does 0, the status fetch gives an opaque no-CORS answer.
    if (status < 0)
        done(Error { "no answer" });
    else
        done(HttpResponse { status, std::move(body) });
}

PageLocation currentPageLocation()
{
    std::string json = takeScriptTextOrEmpty(lexorb_pageLocation());
    // With exceptions turned off, malformed or empty text parses to a discarded value. That is no
    // object, so the caller gets a default PageLocation.
    auto parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    PageLocation location;
    if (!parsed.is_object())
        return location;
    // The type is checked before get(), which would throw on a mismatch; a missing or non-text
    // member reads as empty.
    auto textOf = [&](char const* key) {
        auto member = parsed.find(key);
        return member != parsed.end() && member->is_string() ? member->get<std::string>() : std::string {};
    };
    auto flag = [&](char const* key) {
        auto member = parsed.find(key);
        return member != parsed.end() && member->is_boolean() && member->get<bool>();
    };
    location.protocol = textOf("protocol");
    location.hostname = textOf("hostname");
    location.port = textOf("port");
    location.hostBridge = flag("hostBridge");
    location.nativeShell = flag("nativeShell");
    location.automated = flag("automated");
    return location;
}

void registerOfflineWorkerWhenLoaded()
{
    lexorb_registerOfflineWorker();
}

}

extern "C" EMSCRIPTEN_KEEPALIVE void lexorb_httpArrived(int requestId, int status, char* bytes, int length)
{
    // Built from pointer and length, so zero bytes inside the body survive. A null pointer or a
    // length of 0 gives an empty body.
    std::string body = bytes && length > 0 ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
    std::free(bytes);
    if (auto* client = lexorb::web::WebHttpClient::instance())
        client->answerArrived(requestId, status, std::move(body));
}
