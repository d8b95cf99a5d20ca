// The bridge's message channel on WebKitGTK; see GtkBridgeChannel.h.
#include "host/gtk/GtkBridgeChannel.h"

#include <webkit/webkit.h>

#include <limits>
#include <memory>

namespace lexorb {

namespace {

struct Channel {
    CommandBridge const& bridge;
    std::function<WebKitWebView*()> currentView;
};

// The text's length in UTF-16 code units, asked of the engine, which holds it already: copying it
// out as UTF-8 to measure it would cost the page's whole message twice over.
std::size_t lengthOf(JSCContext* context, JSCValue* text)
{
    JSCValue* measure = jsc_context_evaluate(context, "(function (text) { return text.length; })", -1);
    JSCValue* length = measure ? jsc_value_function_call(measure, JSC_TYPE_VALUE, text, G_TYPE_NONE) : nullptr;
    double units = length && jsc_value_is_number(length) ? jsc_value_to_double(length) : -1;
    g_clear_object(&length);
    g_clear_object(&measure);
    // Unmeasurable counts as too long: the message is refused unread.
    return units >= 0 ? static_cast<std::size_t>(units) : std::numeric_limits<std::size_t>::max();
}

std::string textOf(JSCValue* value)
{
    char* text = jsc_value_to_string(value);
    std::string message = text ? text : "";
    g_free(text);
    return message;
}

gboolean received(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data)
{
    auto const* channel = static_cast<Channel const*>(data);
    if (!jsc_value_is_string(value)) {
        webkit_script_message_reply_return_error_message(reply, "malformed command: not text");
        return TRUE;
    }
    WebKitWebView* view = channel->currentView();
    char const* sender = view ? webkit_web_view_get_uri(view) : nullptr;

    // The answer may come later; keep the reply and the page's JavaScript context until then.
    webkit_script_message_reply_ref(reply);
    JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    channel->bridge.receive(lengthOf(context, value), [value] { return textOf(value); }, sender ? sender : "",
        [reply, context](CommandResult result) {
            if (result) {
                std::string json = result.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                JSCValue* answer = jsc_value_new_string(context, json.c_str());
                webkit_script_message_reply_return_value(reply, answer);
                g_object_unref(answer);
            } else {
                webkit_script_message_reply_return_error_message(reply, result.error().message.c_str());
            }
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        });
    return TRUE;
}

}

void GtkBridgeChannel::attach(WebKitUserContentManager* contents, CommandBridge const& bridge, std::function<WebKitWebView*()> currentView)
{
    auto* channel = new Channel { bridge, std::move(currentView) };
    webkit_user_content_manager_register_script_message_handler_with_reply(contents, handlerName, nullptr);
    g_signal_connect_data(contents, (std::string("script-message-with-reply-received::") + handlerName).c_str(),
        G_CALLBACK(received), channel, [](gpointer data, GClosure*) { delete static_cast<Channel*>(data); },
        GConnectFlags(0));
}

}
