// WebViewRuntime: whether the system web view's runtime is installed, and the dialog that tells the
// player when it is not. Shown once, before the start fails with status 101.
#pragma once

namespace lexorb {

class WebViewRuntime {
public:
    // Looks for the runtime's registration for the machine and for this user.
    static bool installed();
    // A modal task dialog titled "Error" with a link to the runtime's download page.
    static void showMissingDialog();
};

}
