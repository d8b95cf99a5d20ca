// Opening addresses through GIO; see GioUrlLauncher.h.
#include "host/gtk/GioUrlLauncher.h"

#include <gio/gio.h>

namespace lexorb {

Result<Ok> GioUrlLauncher::launch(std::string const& url)
{
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        // The text is copied before `g_clear_error` frees the error that owns it; a failure
        // without an error object still gets a reason.
        std::string message = error ? error->message : "no handler";
        g_clear_error(&error);
        return Error { "could not open the URL: " + message };
    }
    return Ok {};
}

}
