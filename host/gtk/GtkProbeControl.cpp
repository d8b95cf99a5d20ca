// A test build's probe acting on the window; see GtkProbeControl.h.
#include "host/gtk/GtkProbeControl.h"

#include "host/gtk/PageEvaluation.h"

#include <webkit/webkit.h>

namespace lexorb {

// A match clears the stored address, so each load() lets one navigation through and a repeat gets
// false. An address that does not match leaves it waiting, and with nothing stored even an empty
// address is refused.
bool GtkProbeControl::takeHostLoad(std::string const& uri)
{
    if (m_hostLoad.empty() || uri != m_hostLoad)
        return false;
    m_hostLoad.clear();
    return true;
}

void GtkProbeControl::evaluate(std::string const& body, std::function<void(Result<std::string>)> done)
{
    evaluateInPage(m_parts.view, body, std::move(done));
}

void GtkProbeControl::load(std::string const& uri)
{
    // Stored before the load begins, so it is in place when the navigation is decided. A second
    // load() replaces an address not yet taken.
    m_hostLoad = uri;
    webkit_web_view_load_uri(m_parts.view, uri.c_str());
}

WindowFacts GtkProbeControl::windowFacts() const
{
    GtkWindow* window = GTK_WINDOW(m_parts.window);
    GtkWidget* view = GTK_WIDGET(m_parts.view);
    WindowFacts facts;
    gtk_window_get_default_size(window, &facts.defaultSize.width, &facts.defaultSize.height);
    // Measured on the web view, so it covers the page's area alone, while the default size above
    // belongs to the window.
    facts.allocatedSize = { gtk_widget_get_width(view), gtk_widget_get_height(view) };
    gtk_widget_get_size_request(view, &facts.minimumSize.width, &facts.minimumSize.height);
    char const* title = gtk_window_get_title(window);
    facts.title = title ? title : "";
    facts.resizable = gtk_window_get_resizable(window);
    facts.maximized = gtk_window_is_maximized(window);
    char const* icon = gtk_window_get_icon_name(window);
    facts.iconFound = icon && gtk_icon_theme_has_icon(gtk_icon_theme_get_for_display(gtk_widget_get_display(m_parts.window)), icon);
    return facts;
}

void GtkProbeControl::requestDefaultSize(LogicalSize size)
{
    gtk_window_set_default_size(GTK_WINDOW(m_parts.window), size.width, size.height);
}

void GtkProbeControl::terminateWebProcess()
{
    webkit_web_view_terminate_web_process(m_parts.view);
}

void GtkProbeControl::close()
{
    // Emits GTK's close-request as the title bar's button does, so its handlers run; destroying
    // the window would skip them.
    gtk_window_close(GTK_WINDOW(m_parts.window));
}

}
