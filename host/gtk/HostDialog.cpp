// The host's dialogs on GTK 4; see HostDialog.h.
#include "host/gtk/HostDialog.h"

#include <gtk/gtk.h>

namespace lexorb {

// Shows a message dialog and blocks its caller by running a nested main loop. A response destroys
// the dialog, its destruction quits the loop, and only then does the call return. Other events of
// the default main context are still handled meanwhile, so the caller's own handlers can run
// before this returns.
void HostDialog::show(DialogKind kind, GtkWidget* parent, std::string const& primary, std::string const& secondary)
{
    bool error = kind == DialogKind::Error;
    // GTK 4.8 (Debian 12) has no GtkAlertDialog yet.
    GtkWidget* dialog = gtk_message_dialog_new(parent ? GTK_WINDOW(parent) : nullptr, GTK_DIALOG_MODAL,
        error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO, GTK_BUTTONS_CLOSE, "%s", primary.c_str());
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", secondary.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), error ? "Error" : "lexorb");
    GMainLoop* wait = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* shown, int, gpointer) { gtk_window_destroy(GTK_WINDOW(shown)); }), nullptr);
    // Tied to destruction and not to the response, so the wait also ends when the dialog goes
    // without one.
    g_signal_connect_swapped(dialog, "destroy", G_CALLBACK(g_main_loop_quit), wait);
    gtk_window_present(GTK_WINDOW(dialog));
    g_main_loop_run(wait);
    g_main_loop_unref(wait);
}

}
