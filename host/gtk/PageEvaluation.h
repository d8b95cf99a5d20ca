// evaluateInPage: runs a script in the web view's page and hands back its result, for the close
// sequence and a test build's probe.
#pragma once

#include "base/Result.h"

#include <functional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace lexorb {

// Runs `body` as the body of an async function in the page; `done` gets its result as JSON text, or
// the engine's error. `done` is called once, later, on the user-interface thread.
void evaluateInPage(WebKitWebView*, std::string const& body, std::function<void(Result<std::string>)> done);

}
