// GtkWindowParts: window `main` and its web view, as the pieces of the host reach them. Both are
// null until the window is built and again once it is destroyed.
#pragma once

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace lexorb {

struct GtkWindowParts {
    GtkWidget* window { nullptr };
    WebKitWebView* view { nullptr };
};

}
