// The page's host bridge; see WebHostBridge.h.
#include "platform/web/WebHostBridge.h"

#include "platform/web/ScriptText.h"

#include <cassert>
#include <cstdlib>
#include <emscripten/emscripten.h>

extern "C" {
void lexorb_bridgeInvoke(int requestId, char const* command, char const* argsJson);
int lexorb_bridgeRegister();
void lexorb_bridgeUnregister(int id);
}

namespace lexorb::web {

namespace {

// The exported functions at the end are called without an object and reach the bridge through this
// pointer.
WebHostBridge* s_instance = nullptr;

}

WebHostBridge::WebHostBridge()
{
    assert(!s_instance && "one WebHostBridge per page");
    s_instance = this;
}

WebHostBridge::~WebHostBridge() { s_instance = nullptr; }

WebHostBridge* WebHostBridge::instance() { return s_instance; }

void WebHostBridge::invoke(std::string const& command, std::string const& argsJson, Answer done)
{
    int id = m_nextRequest++;
    // Stored before the script is called, so that an answer given from within that call already
    // finds its handler.
    m_pending.emplace(id, std::move(done));
    lexorb_bridgeInvoke(id, command.c_str(), argsJson.c_str());
}

int WebHostBridge::registerCallback(std::function<void(std::string const&)> callback)
{
    int id = lexorb_bridgeRegister();
    // The number comes from the script, unlike a request's. Zero or less means that nothing was
    // registered: the callback is dropped and the caller gets that number back.
    if (id > 0)
        m_callbacks[id] = std::move(callback);
    return id;
}

void WebHostBridge::unregisterCallback(int id)
{
    // The entry goes first, so a call that still arrives for this id finds nothing and is ignored.
    m_callbacks.erase(id);
    lexorb_bridgeUnregister(id);
}

void WebHostBridge::answered(int requestId, bool ok, std::string text)
{
    auto pending = m_pending.find(requestId);
    if (pending == m_pending.end())
        return;
    // Moved out and erased before it runs: the handler may invoke another command, which changes
    // the map, and a second answer with the same number is ignored.
    Answer done = std::move(pending->second);
    m_pending.erase(pending);
    if (ok)
        done(std::move(text));
    else
        done(Error { std::move(text) });
}

void WebHostBridge::called(int id, std::string const& text)
{
    // The entry stays after the call, unlike a request's, so one id can be called many times.
    auto callback = m_callbacks.find(id);
    if (callback != m_callbacks.end())
        callback->second(text);
}

}

extern "C" EMSCRIPTEN_KEEPALIVE void lexorb_bridgeAnswered(int requestId, int ok, char* text)
{
    // Copied and freed before the bridge is looked up, so the text is released even when no bridge
    // exists to hear it.
    std::string copy = lexorb::web::takeScriptTextOrEmpty(text);
    if (auto* bridge = lexorb::web::WebHostBridge::instance())
        bridge->answered(requestId, ok != 0, std::move(copy));
}

extern "C" EMSCRIPTEN_KEEPALIVE void lexorb_bridgeCallback(int id, char* text)
{
    std::string copy = lexorb::web::takeScriptTextOrEmpty(text);
    if (auto* bridge = lexorb::web::WebHostBridge::instance())
        bridge->called(id, copy);
}
