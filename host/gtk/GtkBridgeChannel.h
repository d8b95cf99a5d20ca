// GtkBridgeChannel: carries bridge messages from the page to a CommandBridge and the answers back,
// over the web view's script message handler with replies.
#pragma once

#include "host/CommandBridge.h"

#include <functional>

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace lexorb {

class GtkBridgeChannel {
public:
    // The name under window.webkit.messageHandlers that the bridge script posts to.
    static constexpr char const* handlerName = "lexorbHost";

    // `bridge` must outlive `contents`; `currentView` names the view whose page is the sender, as the
    // message itself does not say which page sent it.
    static void attach(WebKitUserContentManager* contents, CommandBridge const& bridge, std::function<WebKitWebView*()> currentView);
};

}
