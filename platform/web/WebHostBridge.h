// The page's HostBridge over bridge.js: the desktop program's `lexorbHost`. Exactly one exists while
// the page runs; outside the desktop program every command is refused.
#pragma once

#include "platform/HostBridge.h"

#include <map>

namespace lexorb::web {

class WebHostBridge final : public HostBridge {
public:
    WebHostBridge();
    ~WebHostBridge() override;

    void invoke(std::string const& command, std::string const& argsJson, Answer done) override;
    int registerCallback(std::function<void(std::string const&)> callback) override;
    void unregisterCallback(int id) override;

    // Called from the browser (see the extern "C" entry points).
    void answered(int requestId, bool ok, std::string text);
    void called(int id, std::string const& text);
    static WebHostBridge* instance();

private:
    int m_nextRequest { 1 };
    std::map<int, Answer> m_pending;
    std::map<int, std::function<void(std::string const&)>> m_callbacks;   // by the host's id
};

}
