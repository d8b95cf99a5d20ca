// The shell's commands on GTK; see GtkShellCommands.h.
#include "host/gtk/GtkShellCommands.h"

#include <gtk/gtk.h>

namespace lexorb {

// Registers a fixed set of commands on the bridge, each completed within the call that handles it.
// The first group answers with values copied from the config at registration. The rest go through
// one helper that fetches the window anew, reports an error when it is gone, and otherwise hands
// it to a small reader whose JSON becomes the answer. The page's arguments are ignored throughout.
// The registered handlers hold copies of what they need, so they do not depend on this call's
// locals.
void GtkShellCommands::registerAll(CommandBridge& bridge, HostConfig const& config, std::function<GtkWidget*()> window)
{
    auto constant = [&](char const* command, nlohmann::json value) {
        bridge.add(command, [value](nlohmann::json const&, CommandCompletion done) { done(value); });
    };
    constant("plugin:app|version", config.version);
    constant("plugin:app|name", config.productName);
    constant("plugin:app|identifier", config.identifier);

    // Window queries answer for window `main`, whatever label the page names.
    auto query = [&](char const* command, std::function<nlohmann::json(GtkWindow*)> read) {
        bridge.add(command, [window, read](nlohmann::json const&, CommandCompletion done) {
            // Asked for at each call and not once at registration: a kept pointer would dangle
            // after the window was destroyed.
            GtkWidget* current = window();
            if (!current) {
                done(Error { "the window is gone" });
                return;
            }
            done(read(GTK_WINDOW(current)));
        });
    };
    // GTK gives null for a window without a title, and a string cannot be built from null, so that
    // case is answered with an empty one.
    query("plugin:window|title", [](GtkWindow* w) { char const* title = gtk_window_get_title(w); return nlohmann::json(title ? title : ""); });
    query("plugin:window|inner_size", [](GtkWindow* w) {
        GtkWidget* child = gtk_window_get_child(w);
        // The child is measured, not the window, and GTK measures in logical pixels. The factor
        // turns them into device pixels: a child of 800 x 600 at scale 2 is answered as 1600 x
        // 1200. Without a child both sides are 0.
        double scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
        return nlohmann::json { { "width", child ? gtk_widget_get_width(child) * scale : 0 }, { "height", child ? gtk_widget_get_height(child) * scale : 0 } };
    });
    query("plugin:window|scale_factor", [](GtkWindow* w) { return nlohmann::json(gtk_widget_get_scale_factor(GTK_WIDGET(w))); });
    query("plugin:window|is_maximized", [](GtkWindow* w) { return nlohmann::json(static_cast<bool>(gtk_window_is_maximized(w))); });
    query("plugin:window|is_fullscreen", [](GtkWindow* w) { return nlohmann::json(static_cast<bool>(gtk_window_is_fullscreen(w))); });
    query("plugin:window|is_focused", [](GtkWindow* w) { return nlohmann::json(static_cast<bool>(gtk_window_is_active(w))); });
    query("plugin:window|is_resizable", [](GtkWindow* w) { return nlohmann::json(static_cast<bool>(gtk_window_get_resizable(w))); });
    query("plugin:window|is_decorated", [](GtkWindow* w) { return nlohmann::json(static_cast<bool>(gtk_window_get_decorated(w))); });
    query("plugin:window|is_visible", [](GtkWindow* w) { return nlohmann::json(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(w)))); });
    // GTK 4 has no separate maximizable property, so resizability stands in for it.
    query("plugin:window|is_maximizable", [](GtkWindow* w) { return nlohmann::json(static_cast<bool>(gtk_window_get_resizable(w))); });
    // A constant, yet it still goes through the helper, so a window that is gone gives the error
    // here too.
    query("plugin:window|is_minimizable", [](GtkWindow*) { return nlohmann::json(true); });
    query("plugin:window|is_closable", [](GtkWindow* w) { return nlohmann::json(static_cast<bool>(gtk_window_get_deletable(w))); });
    query("plugin:window|theme", [](GtkWindow* w) {
        GtkSettings* settings = gtk_settings_get_for_display(gtk_widget_get_display(GTK_WIDGET(w)));
        // Must be a gboolean: g_object_get writes a whole int through the pointer, which would
        // overrun a bool.
        gboolean dark = FALSE;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
        return nlohmann::json(dark ? "dark" : "light");
    });
    // The one window action of the set: as a double-click on the title bar does.
    query("plugin:window|internal_toggle_maximize", [](GtkWindow* w) {
        // GTK only passes the wish on to the window system, so null is answered before the state
        // has necessarily changed.
        if (gtk_window_is_maximized(w))
            gtk_window_unmaximize(w);
        else
            gtk_window_maximize(w);
        return nlohmann::json(nullptr);
    });
}

}
