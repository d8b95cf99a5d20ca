// The desktop host's start and event loop on GTK 4 and WebKitGTK; see GtkHostApp.h.
#include "host/gtk/GtkHostApp.h"

#include "host/ContentTable.h"
#include "host/gtk/GtkBridgeChannel.h"
#include "host/gtk/GtkPageScripts.h"
#include "host/gtk/GtkShellCommands.h"
#include "host/gtk/GtkWindowBuilder.h"
#include "host/linux/EngineInstanceFolders.h"
#include "host/linux/StopSignals.h"

#include <glib-unix.h>
#include <webkit/webkit.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include <cassert>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace lexorb {

struct GtkHostApp::Signals {
    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto* app = static_cast<GtkHostApp*>(data);
        // Every new document gets a bridge key of its own, in place before its first script runs.
        if (event == WEBKIT_LOAD_STARTED && ++app->m_loadsStarted > 1)
            app->renewBridgeKey();
        if (event != WEBKIT_LOAD_FINISHED)
            return;
        char const* uri = webkit_web_view_get_uri(app->m_parts.view);
        if (app->m_bridge.isContentPage(uri ? uri : ""))
            app->m_pageShown = true;
        if (app->m_probe)
            app->m_probe->pageLoaded(app->m_probeControl, uri ? uri : "");
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer data)
    {
        auto* app = static_cast<GtkHostApp*>(data);
        // A load replaced by another (the page moving to another address of its own) is no failure.
        bool replaced = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)
            || g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        if (!replaced && !app->m_pageShown && app->m_bridge.isContentPage(uri ? uri : ""))
            app->engineFailed(std::string("the page did not load: ") + (error ? error->message : "unknown error"));
        return FALSE;
    }

    static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
    {
        auto* app = static_cast<GtkHostApp*>(data);
        bool memory = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT;
        // Before the first page is up, a web process that ends means the engine cannot run here.
        if (!app->m_pageShown)
            app->engineFailed(memory ? "the web engine ran out of memory" : "the web engine stopped while starting");
        else
            app->webProcessEnded(memory ? "it ran out of memory" : "it stopped");
    }

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
    {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
            return FALSE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        char const* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (static_cast<GtkHostApp*>(data)->decideNavigation(uri ? uri : ""))
            return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static gboolean closeRequested(GtkWindow*, gpointer data)
    {
        static_cast<GtkHostApp*>(data)->m_close.begin();
        return TRUE;
    }

    // Logout, shutdown and Ctrl+C end the program as the close button does, so nothing is lost.
    static gboolean stopSignalWaiting(int descriptor, GIOCondition, gpointer data)
    {
        while (StopSignals::take(descriptor) != 0) { }
        return stopSignal(data);
    }

    static gboolean stopSignal(gpointer data)
    {
        auto* app = static_cast<GtkHostApp*>(data);
        if (app->m_parts.window)
            gtk_window_close(GTK_WINDOW(app->m_parts.window));
        return G_SOURCE_CONTINUE;
    }

    // No second window: links meant for one go through the click rule or stay in the page.
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    static void destroyed(GtkWidget*, gpointer data)
    {
        auto* app = static_cast<GtkHostApp*>(data);
        app->m_parts = {};
        app->m_close.windowDestroyed();
        g_main_loop_quit(app->m_loop);
    }
};

GtkHostApp::GtkHostApp(PreparedHost prepared, HostProbe* probe, std::vector<std::string> arguments)
    : m_prepared(std::move(prepared))
    , m_probe(probe)
    , m_arguments(std::move(arguments))
    , m_bridge(m_prepared.key, m_prepared.config.contentOrigin(), PermissionSet::mainWindow())
{
}

GtkHostApp::~GtkHostApp()
{
    for (unsigned source : m_sources)
        g_source_remove(source);
    if (m_signalDescriptor >= 0)
        ::close(m_signalDescriptor);
    m_instance.reset();
    if (m_parts.window)
        gtk_window_destroy(GTK_WINDOW(m_parts.window));
    g_clear_object(&m_contents);
    if (m_loop) {
        g_main_loop_unref(m_loop);
        // The web engine's processes are gone with the window; so goes what their sandbox left.
        long self = getpid();
        removeEngineInstanceFolders(g_get_user_runtime_dir(), [self](long pid) { return pid == self || processGone(pid); });
    }
}

std::string GtkHostApp::profilePath() const
{
    // The web view's profile (local storage included) under the user's data folder, named after the
    // identifier. The host adds only its lock file and the socket a second start calls.
    return std::string(g_get_user_data_dir()) + "/" + m_prepared.config.identifier;
}

Result<GtkHostApp::Started> GtkHostApp::start()
{
    // The window's class and application id: what the menu entry's StartupWMClass names, so that a
    // taskbar groups the window under the entry and shows its icon.
    g_set_prgname(windowClass);
    g_set_application_name(windowClass);
    if (!gtk_init_check())
        return Error { HostStartup::couldNotStart("there is no display to open the window on") };
#ifdef GDK_WINDOWING_X11
    if (GdkDisplay* display = gdk_display_get_default(); display && GDK_IS_X11_DISPLAY(display))
        gdk_x11_display_set_program_class(display, windowClass);
#endif
    m_loop = g_main_loop_new(nullptr, FALSE);

    auto claimed = claimProfile();
    if (!claimed || claimed.value() == Started::AlreadyRunning)
        return claimed;
    removeEngineInstanceFolders(g_get_user_runtime_dir(), processGone);
    for (auto* service : m_prepared.services()) {
        auto initialised = service->initialise(m_prepared.config, m_bridge);
        if (!initialised)
            return Error { HostStartup::couldNotStart(std::string(service->name()) + ": " + initialised.error().message) };
    }
    attachUpdateService();
    GtkShellCommands::registerAll(m_bridge, m_prepared.config, [this] { return m_parts.window; });
    if (m_prepared.config.windows.size() != 1)
        return Error { HostStartup::couldNotStart("the configuration must describe exactly one window") };
    auto created = createWindow(m_prepared.config.windows.front());
    if (!created)
        return created.error();
    watchStopSignals();
    m_close.startFinished();
    return Started::Running;
}

Result<GtkHostApp::Started> GtkHostApp::claimProfile()
{
    // Progress played into a profile that cannot be written would be lost at exit without a word;
    // one shared with a second process would be overwritten by it.
    auto profile = ProfileFolder::claim(profilePath());
    if (!profile) {
        std::string line = HostStartup::couldNotStart(profile.error().message);
        showDialog(DialogKind::Error, line, "lexorb could not start", "Your progress could not be kept: " + profile.error().message + ".");
        return Error { line };
    }
    if (profile.value().inUse()) {
        if (!InstanceChannel::askToPresent(profile.value().socketPath()))
            showDialog(DialogKind::Notice, "lexorb is already open", "lexorb is already open", "Switch to its window to go on playing.");
        return Started::AlreadyRunning;
    }
    m_profile.emplace(std::move(profile).value());
    m_profile->tightenPermissions();
    m_instance = InstanceChannel::listen(m_profile->socketPath(), [this] {
        if (m_parts.window)
            gtk_window_present(GTK_WINDOW(m_parts.window));
        if (m_probe)
            m_probe->presented(m_probeControl);
    });
    return Started::Running;
}

void GtkHostApp::watchStopSignals()
{
    // Blocked, a stop signal waits on the descriptor; some library threads unblock every signal for
    // themselves, and one that lands on them is caught by GLib's handler instead.
    m_signalDescriptor = StopSignals::openDescriptor();
    if (m_signalDescriptor >= 0)
        m_sources.push_back(g_unix_fd_add(m_signalDescriptor, G_IO_IN, Signals::stopSignalWaiting, this));
    for (int number : { SIGTERM, SIGHUP, SIGINT })
        m_sources.push_back(g_unix_signal_add(number, Signals::stopSignal, this));
}

Result<Ok> GtkHostApp::createWindow(WindowSpec const& spec)
{
    auto const& config = m_prepared.config;
    m_scheme = std::make_unique<GtkContentScheme>(
        ContentServer(ContentTable::entries(), config.contentOrigin(), config.contentSecurityPolicy), config.contentHostName);
    // The engine's caches belong in the user's cache folder, which may be emptied at any time; earlier
    // versions kept them in the profile, where nothing ever cleared them.
    std::string cache = std::string(g_get_user_cache_dir()) + "/" + config.identifier;
    std::error_code ignored;
    std::filesystem::remove_all(m_profile->path() + "/cache", ignored);
    auto session = GtkWindowBuilder::createSession(m_profile->path(), cache, m_probe ? m_probe->settings().network : std::nullopt);
    if (!session)
        return session.error();
    WebKitWebContext* context = GtkWindowBuilder::createContext(config.contentScheme, *m_scheme);
    m_contents = webkit_user_content_manager_new();
    GtkBridgeChannel::attach(m_contents, m_bridge, [this] { return m_parts.view; });
    if (auto installed = installPageScripts(); !installed) {
        g_object_unref(context);
        g_object_unref(session.value());
        return installed;
    }
    auto view = GtkWindowBuilder::createView(context, session.value(), m_contents, spec);
    if (!view)
        return view.error();
    m_parts.view = view.value();
    connectViewSignals();
    // The page is asked for before the window is built and shown: the web engine's processes start
    // meanwhile, which is most of the time to the first frame.
    webkit_web_view_load_uri(m_parts.view, config.pageUri().c_str());

    m_parts.window = GtkWindowBuilder::createWindow(spec, config.identifier, m_parts.view);
    g_signal_connect(m_parts.window, "destroy", G_CALLBACK(Signals::destroyed), this);
    g_signal_connect(m_parts.window, "close-request", G_CALLBACK(Signals::closeRequested), this);
    if (spec.browserKeys == BrowserKeys::On)
        GtkWindowBuilder::addBrowserKeys(m_parts.window, m_parts.view);
    // Page zoom keys stay off: this web view binds no zoom keys or Ctrl+wheel of its own, and the
    // host adds none.

    gtk_window_present(GTK_WINDOW(m_parts.window));
    gtk_widget_grab_focus(GTK_WIDGET(m_parts.view));
    if (m_probe)
        m_probe->windowCreated(m_probeControl);
    return Ok {};
}

void GtkHostApp::connectViewSignals()
{
    g_signal_connect(m_parts.view, "load-changed", G_CALLBACK(Signals::loadChanged), this);
    g_signal_connect(m_parts.view, "load-failed", G_CALLBACK(Signals::loadFailed), this);
    g_signal_connect(m_parts.view, "web-process-terminated", G_CALLBACK(Signals::processTerminated), this);
    g_signal_connect(m_parts.view, "create", G_CALLBACK(Signals::create), this);
    g_signal_connect(m_parts.view, "decide-policy", G_CALLBACK(Signals::decidePolicy), this);
}

Result<Ok> GtkHostApp::installPageScripts()
{
    return GtkPageScripts::install(m_contents, m_prepared.config.contentOrigin(), m_bridge.key(), m_prepared.services());
}

void GtkHostApp::renewBridgeKey()
{
    auto key = BridgeKey::draw();
    if (!key) {
        // Without a fresh key no page may keep the old one: the next page runs without the bridge.
        std::cerr << "lexorb: no new bridge key (" << key.error().message << "); the page runs without host commands" << std::endl;
        webkit_user_content_manager_remove_all_scripts(m_contents);
        m_bridge.renewKey(BridgeKey({}));
        return;
    }
    m_bridge.renewKey(key.value());
    (void)installPageScripts();
}

bool GtkHostApp::decideNavigation(std::string const& uri)
{
    // The window shows the game and nothing else: other addresses go to the desktop's browser when
    // they are web addresses (by the opener's rules) and nowhere otherwise.
    if (m_bridge.isContentPage(uri))
        return true;
    if (m_probeControl.takeHostLoad(uri))
        return true;
    if (uri.starts_with("http://") || uri.starts_with("https://"))
        (void)m_prepared.opener->openUrl(uri);
    return false;
}

void GtkHostApp::showDialog(DialogKind kind, std::string const& line, std::string const& primary, std::string const& secondary)
{
    if (m_probe && m_probe->replacesDialog(line))
        return;
    HostDialog::show(kind, m_parts.window, primary, secondary);
}

void GtkHostApp::engineFailed(std::string const& reason)
{
    if (m_failed)
        return;
    m_failed = true;
    std::string line = HostStartup::couldNotStart(reason);
    std::cerr << line << std::endl;
    showDialog(DialogKind::Error, line, "lexorb could not start", "The system web engine could not start: " + reason + ".");
    g_main_loop_quit(m_loop);
}

void GtkHostApp::webProcessEnded(std::string const& reason)
{
    if (m_failed || !m_close.running())
        return;
    // The stored records live in the profile, outside the web process: a reload finds them intact.
    // Once is a recovery; a second end soon after means the page cannot run here.
    static constexpr std::int64_t recoveryWindowMicroseconds = 30 * G_USEC_PER_SEC;
    std::int64_t now = g_get_monotonic_time();
    if (m_lastRecovery != 0 && now - m_lastRecovery < recoveryWindowMicroseconds) {
        m_failed = true;
        std::string line = "lexorb stopped: the web engine " + reason + " again within 30 seconds of a reload";
        std::cerr << line << std::endl;
        showDialog(DialogKind::Error, line, "lexorb stopped", "The system web engine keeps stopping: " + reason + ". Your progress so far is kept.");
        g_main_loop_quit(m_loop);
        return;
    }
    m_lastRecovery = now;
    std::cerr << "lexorb: the web engine " << reason << "; reloading the page" << std::endl;
    char const* uri = webkit_web_view_get_uri(m_parts.view);
    if (uri && m_bridge.isContentPage(uri))
        webkit_web_view_reload(m_parts.view);
    else
        webkit_web_view_load_uri(m_parts.view, m_prepared.config.pageUri().c_str());
}

int GtkHostApp::runEventLoop()
{
    assert(m_loop && "GtkHostApp::runEventLoop() before a successful start()");
    g_main_loop_run(m_loop);
    return m_failed ? HostStartup::failureStatus : 0;
}

void GtkHostApp::attachUpdateService()
{
    m_prepared.updater->attach(UpdateHost {
        .tasks = m_tasks,
        .deliver = [this](int callbackId, nlohmann::json const& message) { deliverToPage(callbackId, message.dump(-1, ' ', true)); },
        // The installer waits for this process to end: the window closes as it does for its button.
        .exit = [this] { m_close.begin(); },
        .findInstallation = findOwnInstallation,
        .startInstaller = [this](Installation const& installation, ReleaseDownload& release) -> Result<Ok> {
            auto started = startInstaller(installation, release.file(), release.folder(), release.version(), static_cast<int>(getpid()), m_arguments);
            if (started)
                release.handOver();
            return started;
        },
        .failedAtLastStart = failedUpdateFrom([](char const* name) { return std::getenv(name); }),
        .downloadDeadline = m_probe && m_probe->settings().updateDeadline ? *m_probe->settings().updateDeadline : std::chrono::minutes(10),
        .caFile = m_probe ? m_probe->settings().updateCaFile : std::string {},
        .connectTo = m_probe ? m_probe->settings().updateConnectTo : std::string {},
    });
}

void GtkHostApp::deliverToPage(int callbackId, std::string const& messageJson)
{
    if (!m_parts.view)
        return;
    // The message is JSON written in ASCII, which reads back as the same value in a script.
    std::string script = "window.lexorbHost && window.lexorbHost.deliver(" + std::to_string(callbackId) + ", " + messageJson + ");";
    webkit_web_view_evaluate_javascript(m_parts.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        nullptr, nullptr);
}

}
