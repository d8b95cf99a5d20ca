// GtkHostApp: the desktop host on GTK 4 and WebKitGTK: window `main` with its web view, the content
// scheme, the page bridge and the event loop. Created once per process, on the start thread.
#pragma once

#include "host/CommandBridge.h"
#include "host/HostProbe.h"
#include "host/HostStartup.h"
#include "host/gtk/GtkContentScheme.h"

#include <memory>
#include <optional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GMainLoop GMainLoop;
typedef struct _WebKitWebView WebKitWebView;

namespace lexorb {

class GtkHostApp final : private ProbeControl {
public:
    GtkHostApp(PreparedHost prepared, HostProbe* probe);
    ~GtkHostApp() override;
    GtkHostApp(GtkHostApp const&) = delete;
    GtkHostApp& operator=(GtkHostApp const&) = delete;

    // Step 4: the services in registration order, then the window, its web view and the page.
    Result<Ok> start();
    // Step 5: until the window closes. The exit status: 0 after a close, 101 when the web engine
    // failed to start.
    int runEventLoop();

    // Called from the GLib signal handlers of the .cpp; not for other callers.
    struct Signals;

private:
    Result<Ok> createWindow(WindowSpec const&);
    void engineFailed(std::string const& reason);
    std::string profileFolder() const;

    // ProbeControl
    void evaluate(std::string const& body, std::function<void(Result<std::string>)> done) override;
    void load(std::string const& uri) override;
    WindowFacts windowFacts() const override;
    void requestDefaultSize(LogicalSize) override;
    void terminateWebProcess() override;
    void close() override;
    std::string bridgeKey() const override { return m_bridge.key().text(); }

    PreparedHost m_prepared;
    HostProbe* m_probe { nullptr };
    CommandBridge m_bridge;
    std::unique_ptr<GtkContentScheme> m_scheme;
    GtkWidget* m_window { nullptr };
    WebKitWebView* m_view { nullptr };
    GMainLoop* m_loop { nullptr };
    bool m_pageShown { false };
    bool m_failed { false };
};

}
