// bare_webview_floor: the floor of the desktop host's cold start. A GTK 4 window with a WebKitGTK web
// view, set up in the host's order (page asked for before the window is built), that loads one page
// from a custom scheme; the page draws once on a canvas in its first animation frame and sends the
// time of that frame (milliseconds since the epoch, as the game's probe reports its first board
// frame) back. It prints {"step": 0, "result": time} like the host's probe, then ends.
// Started by host_start_bench through ProbeRun, so it gets the same environment as the game.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

char const page[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>floor</title>
<style>html, body { margin: 0; height: 100%; overflow: hidden; } canvas { display: block; width: 100vw; height: 100vh; }</style>
</head><body><canvas id="floor"></canvas><script>
const canvas = document.getElementById('floor');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const context = canvas.getContext('2d', { alpha: false });
requestAnimationFrame(() => {
  context.fillStyle = '#2a5f9e';
  context.fillRect(0, 0, canvas.width, canvas.height);
  webkit.messageHandlers.floor.postMessage(performance.timeOrigin + performance.now());
});
</script></body></html>)";

GMainLoop* loop = nullptr;
int status = 1;
std::string shown = page;

void serve(WebKitURISchemeRequest* request, gpointer)
{
    GInputStream* stream = g_memory_input_stream_new_from_data(shown.data(), static_cast<gssize>(shown.size()), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(shown.size()), "text/html");
    g_object_unref(stream);
}

void frameReported(WebKitUserContentManager*, JSCValue* value, gpointer)
{
    std::printf("{\"step\": 0, \"result\": %.3f}\n", jsc_value_to_double(value));
    std::fflush(stdout);
    status = 0;
    g_main_loop_quit(loop);
}

void loadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer)
{
    std::fprintf(stderr, "bare_webview_floor: %s did not load: %s\n", uri, error->message);
    g_main_loop_quit(loop);
}

}

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::ifstream file(argv[1], std::ios::binary);
        shown.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (!file || shown.empty()) {
            std::fprintf(stderr, "bare_webview_floor: cannot read %s\n", argv[1]);
            return 1;
        }
    }
    if (!gtk_init_check()) {
        std::fprintf(stderr, "bare_webview_floor: no display\n");
        return 1;
    }
    loop = g_main_loop_new(nullptr, FALSE);

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(context, "floor", serve, nullptr, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "floor");
    WebKitUserContentManager* contents = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(contents, "floor", nullptr);
    g_signal_connect(contents, "script-message-received::floor", G_CALLBACK(frameReported), nullptr);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", contents, nullptr));
    g_object_unref(context);
    g_object_unref(contents);
    g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), nullptr);
    webkit_web_view_load_uri(view, "floor://floor/");

    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 1100, 800);
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    gtk_window_present(GTK_WINDOW(window));

    g_main_loop_run(loop);
    gtk_window_destroy(GTK_WINDOW(window));
    g_main_loop_unref(loop);
    return status;
}
