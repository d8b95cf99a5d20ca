// The host's scripts in the page; see GtkPageScripts.h.
#include "host/gtk/GtkPageScripts.h"

#include "host/HostStartup.h"
#include "host/InjectedScripts.h"

#include <webkit/webkit.h>

#include <cassert>

namespace lexorb {

Result<Ok> GtkPageScripts::install(WebKitUserContentManager* contents, std::string const& contentOrigin,
    BridgeKey const& key, std::span<HostService* const> services)
{
    webkit_user_content_manager_remove_all_scripts(contents);
    std::string allowed = contentOrigin + "/*";
    char const* allowList[] = { allowed.c_str(), nullptr };
    auto addScript = [&](std::string const& source) {
        WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
        webkit_user_content_manager_add_script(contents, script);
        webkit_user_script_unref(script);
    };
    auto const* bridgeScript = InjectedScripts::named("bridge");
    assert(bridgeScript && "the bridge script is missing from InjectedScripts");
    // The bridge is written as a function of the key, so its text (and its hash) is the same for
    // every key.
    addScript(std::string(bridgeScript->source) + "(\"" + key.text() + "\");");
    for (auto* service : services)
        for (auto name : service->pageScripts()) {
            auto const* script = InjectedScripts::named(name);
            if (!script)
                return Error { HostStartup::couldNotStart(std::string(service->name()) + " has no page script " + std::string(name)) };
            addScript(std::string(script->source));
        }
    return Ok {};
}

}
