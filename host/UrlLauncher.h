// UrlLauncher: hands a web address to the desktop's default handler (the default browser for http
// and https). The seam between the opener and the system, so tests never start a real browser.
#pragma once

#include "base/Result.h"

#include <string>

namespace lexorb {

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Called on the user-interface thread with a URL the opener has already allowed; the URL is
    // passed as one argument, never through a shell.
    virtual Result<Ok> launch(std::string const& url) = 0;
};

}
