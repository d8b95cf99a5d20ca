// The content security policy every page response carries, in the desktop host and in the local web
// server alike. 'wasm-unsafe-eval' is the one addition to a strict self-only policy: without it the
// engine refuses to compile the game's WebAssembly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

struct PolicyOrigins {
    std::string makerSite;     // https origin of the maker's web site
    std::string gameServer;    // https origin of the maker's game server
    // The host command channel's source expression ("ipc:"); empty on the web. Never an http origin
    // under .localhost: that name resolves to this machine, so it would open every local port-80
    // service to the page.
    std::string hostChannel;
};

inline std::string contentSecurityPolicy(PolicyOrigins const& origins, std::vector<std::string> const& scriptHashes = {})
{
    std::string scriptSources = "'self' 'wasm-unsafe-eval'";
    for (auto const& hash : scriptHashes)
        scriptSources += " " + hash;
    std::string connectSources = "'self'";
    if (!origins.hostChannel.empty())
        connectSources += " " + origins.hostChannel;
    connectSources += " " + origins.makerSite + " " + origins.gameServer;
    return "default-src 'self'; script-src " + scriptSources + "; style-src 'self'; img-src 'self' data: blob:; "
        "font-src 'self'; connect-src " + connectSources;
}

}
