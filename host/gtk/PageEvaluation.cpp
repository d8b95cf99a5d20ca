// Scripts run in the page; see PageEvaluation.h.
#include "host/gtk/PageEvaluation.h"

#include <webkit/webkit.h>

#include <memory>

namespace lexorb {

// The body needs its own `return` to give a result, and a promise it returns is awaited first.
void evaluateInPage(WebKitWebView* view, std::string const& body, std::function<void(Result<std::string>)> done)
{
    // The C callback carries one plain pointer, so `done` moves to the heap; the completion takes
    // it back into a unique_ptr, which frees it on the error path and the normal one.
    auto* callback = new std::function<void(Result<std::string>)>(std::move(done));
    webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
        nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(Result<std::string>)>> finish(static_cast<std::function<void(Result<std::string>)>*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
            if (!value) {
                std::string message = error ? error->message : "no result";
                g_clear_error(&error);
                (*finish)(Error { message });
                return;
            }
            // A result with no JSON form, such as undefined, gives a null pointer here and is
            // reported as the text "null".
            char* json = jsc_value_to_json(value, 0);
            (*finish)(std::string(json ? json : "null"));
            g_free(json);
            g_object_unref(value);
        },
        callback);
}

}
