// GtkHostApp: the desktop host on GTK 4 and WebKitGTK: its start (the profile, the services, window
// `main`) and its event loop, with what the web view reports. Created once per process, on the start
// thread; the window's building, its close and a test build's probe controls have files of their own.
#pragma once

#include "host/CommandBridge.h"
#include "host/HostProbe.h"
#include "host/HostStartup.h"
#include "host/ProfileFolder.h"
#include "host/gtk/GlibTaskRunner.h"
#include "host/gtk/GtkCloseSequence.h"
#include "host/gtk/GtkContentScheme.h"
#include "host/gtk/GtkProbeControl.h"
#include "host/gtk/GtkWindowParts.h"
#include "host/gtk/HostDialog.h"
#include "host/gtk/InstanceChannel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _GMainLoop GMainLoop;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace lexorb {

class GtkHostApp final {
public:
    // The window's X11 class (both parts) and Wayland application id; packaging/linux's menu entry
    // names the same in StartupWMClass.
    static constexpr char windowClass[] = "lexorb";

    // `arguments`: the program's own start arguments (its path excluded), for its start after an update.
    GtkHostApp(PreparedHost prepared, HostProbe* probe, std::vector<std::string> arguments = {});
    ~GtkHostApp();
    GtkHostApp(GtkHostApp const&) = delete;
    GtkHostApp& operator=(GtkHostApp const&) = delete;

    enum class Started {
        Running,            // the window is up; run the event loop
        AlreadyRunning,     // another process holds the profile and was asked to come forward: exit 0
    };

    // Step 4: the profile folder claimed, the services in registration order, then the window, its
    // web view and the page. A profile that cannot be used has shown its error dialog already.
    Result<Started> start();
    // Step 5: until the window closes (its button, or SIGTERM, SIGHUP or SIGINT, which close it the
    // same way). The exit status: 0 after a close, 101 when the web engine failed to start or kept
    // stopping.
    int runEventLoop();

    // Called from the GLib signal handlers of the .cpp; not for other callers.
    struct Signals;

private:
    // The profile claimed for this process alone; AlreadyRunning when another holds it.
    Result<Started> claimProfile();
    Result<Ok> createWindow(WindowSpec const&);
    void connectViewSignals();
    void watchStopSignals();
    Result<Ok> installPageScripts();
    void renewBridgeKey();
    void attachUpdateService();
    // One message to the page's bridge callback `callbackId` (a progress channel).
    void deliverToPage(int callbackId, std::string const& messageJson);
    void engineFailed(std::string const& reason);
    void webProcessEnded(std::string const& reason);
    // Shows an error or notice and waits until the player dismisses it (unless a probe takes it).
    void showDialog(DialogKind, std::string const& line, std::string const& primary, std::string const& secondary);
    bool decideNavigation(std::string const& uri);
    std::string profilePath() const;

    PreparedHost m_prepared;
    HostProbe* m_probe { nullptr };
    std::vector<std::string> m_arguments;
    // Shared with the work it runs, which may outlive the window by a moment.
    std::shared_ptr<GlibTaskRunner> m_tasks { std::make_shared<GlibTaskRunner>() };
    CommandBridge m_bridge;
    GtkWindowParts m_parts;
    GtkProbeControl m_probeControl { m_parts, m_bridge };
    GtkCloseSequence m_close { m_parts };
    std::optional<ProfileFolder> m_profile;
    std::unique_ptr<InstanceChannel> m_instance;
    std::unique_ptr<GtkContentScheme> m_scheme;
    WebKitUserContentManager* m_contents { nullptr };
    GMainLoop* m_loop { nullptr };
    bool m_pageShown { false };
    bool m_failed { false };
    int m_loadsStarted { 0 };
    std::int64_t m_lastRecovery { 0 };  // monotonic microseconds of the last reload after a web process ended
    std::vector<unsigned> m_sources;    // the signal watches
    int m_signalDescriptor { -1 };
};

}
