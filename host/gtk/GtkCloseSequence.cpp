// The window's orderly end; see GtkCloseSequence.h.
#include "host/gtk/GtkCloseSequence.h"

#include "host/gtk/PageEvaluation.h"

#include <webkit/webkit.h>

#include <cassert>

namespace lexorb {

GtkCloseSequence::~GtkCloseSequence()
{
    if (m_closeTimer)
        g_source_remove(m_closeTimer);
}

void GtkCloseSequence::startFinished()
{
    assert(m_phase == Phase::Starting && "GtkCloseSequence::startFinished() called twice");
    m_phase = Phase::Running;
}

void GtkCloseSequence::begin()
{
    if (m_phase == Phase::Closing || m_phase == Phase::Ended)
        return;
    m_phase = Phase::Closing;
    // Hidden, the page stores its current run (its page-hide handling, on the visibility change). A
    // script run after that returns once those handlers have run, and its storage read is answered
    // by the storage after every write they made; the storage commits what it holds as the host
    // ends. The page stays loaded, so nothing of it runs again on the way out.
    gtk_widget_set_visible(m_parts.window, FALSE);
    static char const settle[] = "await new Promise((done) => setTimeout(done, 0)); localStorage.getItem('lexorb.save.v1'); return true;";
    evaluateInPage(m_parts.view, settle, [this](Result<std::string>) { flushStorageAndFinish(); });
    // A page that hangs or has no web process must not hold the window open.
    m_closeTimer = g_timeout_add_once(closeGraceMilliseconds, [](gpointer data) {
        auto* sequence = static_cast<GtkCloseSequence*>(data);
        sequence->m_closeTimer = 0;
        sequence->finish();
    }, this);
}

void GtkCloseSequence::flushStorageAndFinish()
{
    if (m_phase != Phase::Closing || !m_parts.view)
        return;
    // The page's last writes went from its process to the storage's; a request of our own that the
    // storage answers comes after them. The storage then commits what it holds as the host ends.
    WebKitWebsiteDataManager* data = webkit_network_session_get_website_data_manager(webkit_web_view_get_network_session(m_parts.view));
    webkit_website_data_manager_fetch(data, WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, nullptr,
        [](GObject* manager, GAsyncResult* result, gpointer sequence) {
            GList* records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
            g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
            static_cast<GtkCloseSequence*>(sequence)->finish();
        },
        this);
}

void GtkCloseSequence::finish()
{
    if (m_phase != Phase::Closing)
        return;
    m_phase = Phase::Ended;
    gtk_window_destroy(GTK_WINDOW(m_parts.window));
}

}
