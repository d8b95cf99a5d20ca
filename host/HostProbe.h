// HostProbe: what a test build of the host may watch and do while it runs. The shipped program
// passes no probe, and then none of this is reached.
#pragma once

#include "base/Result.h"
#include "host/WindowSpec.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace lexorb {

struct WindowFacts {
    LogicalSize defaultSize;     // what the window was asked to be
    LogicalSize allocatedSize;   // what the web view has now
    LogicalSize minimumSize;     // the web view's smallest size
    std::string title;
    bool resizable { false };
    bool maximized { false };
    bool iconFound { false };    // the window's icon name resolves in the icon theme
};

// How a test build reaches a stand-in game server: every request of the web view through a proxy,
// and one certificate (PEM file) accepted for one host name. The machine's trust store and host
// table stay as they are; the shipped program has no probe, so it keeps the system's trust and the
// built-in server address.
struct ProbeNetwork {
    std::string proxyUri;          // "http://127.0.0.1:PORT"; https goes through it with CONNECT
    std::string certificatePath;
    std::string certificateHost;
};

// Operations the probe may use; all on the user-interface thread.
class ProbeControl {
public:
    virtual ~ProbeControl() = default;
    // Runs `body` as the body of an async function in the page; `done` gets its result as JSON text.
    virtual void evaluate(std::string const& body, std::function<void(Result<std::string>)> done) = 0;
    virtual void load(std::string const& uri) = 0;
    virtual WindowFacts windowFacts() const = 0;
    virtual void requestDefaultSize(LogicalSize) = 0;
    virtual void terminateWebProcess() = 0;
    // As the title-bar button does.
    virtual void close() = 0;
    virtual std::string bridgeKey() const = 0;
};

// A test build's replacements for what the program is built with, so that an update or a sync can be
// tried against a test server (with a test key). The shipped program has no probe and so none of these.
struct ProbeSettings {
    std::optional<std::string> version;           // the version the host runs as
    std::optional<std::string> updatePublicKey;   // base64 of the minisign public-key text
    std::string updateCaFile;                     // a PEM file trusted instead of the system's authorities
    std::string updateConnectTo;                  // "host:port:other-host:other-port", as libcurl's CONNECT_TO
    std::optional<std::chrono::milliseconds> updateDeadline;   // the whole download's, instead of ten minutes
    // Asked once, before the web view exists; none keeps the system's network and trust.
    std::optional<ProbeNetwork> network;
};

class HostProbe {
public:
    virtual ~HostProbe() = default;
    virtual ProbeSettings settings() const { return {}; }
    // The window and its web view exist and the page is requested.
    virtual void windowCreated(ProbeControl&) { }
    // Each finished load of the main frame.
    virtual void pageLoaded(ProbeControl&, std::string const& uri) = 0;
    // An error or notice dialog is due; true when the probe has taken note and none should be shown.
    virtual bool replacesDialog(std::string const&) { return false; }
    // A second start on the same profile asked this process to bring its window to the front.
    virtual void presented(ProbeControl&) { }
};

}
