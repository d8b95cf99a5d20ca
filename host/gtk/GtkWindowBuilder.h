// GtkWindowBuilder: the steps that make window `main` and its web view from the configuration: the
// network session, the web context serving the content scheme, the view, the window, its keys. What
// the view and window report back is wired by the caller, which owns what those signals reach.
#pragma once

#include "base/Result.h"
#include "host/HostProbe.h"
#include "host/WindowSpec.h"
#include "host/gtk/GtkContentScheme.h"

#include <optional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace lexorb {

class GtkWindowBuilder {
public:
    // The session keeping the profile's storage under `profile` and its caches under `cache`, saving
    // no download, and routed through a test build's network when there is one. The caller owns the reference.
    [[nodiscard]] static Result<WebKitNetworkSession*> createSession(std::string const& profile, std::string const& cache,
        std::optional<ProbeNetwork> const& testNetwork);
    // A context whose content scheme `schemeName` is answered by `scheme`, which must outlive it.
    static WebKitWebContext* createContext(std::string const& schemeName, GtkContentScheme& scheme);
    // The view on `context` and `session`, whose references it takes over (on failure too), with the
    // window's settings and background.
    [[nodiscard]] static Result<WebKitWebView*> createView(WebKitWebContext* context, WebKitNetworkSession* session,
        WebKitUserContentManager* contents, WindowSpec const&);
    // The window around `view`: title, icon, sizes and background. Not shown yet.
    static GtkWidget* createWindow(WindowSpec const&, std::string const& iconName, WebKitWebView* view);
    // Reload and print, for a window that keeps the browser keys.
    static void addBrowserKeys(GtkWidget* window, WebKitWebView* view);
};

}
