// The host's configuration; see HostConfig.h.
#include "host/HostConfig.h"

#include "base/ContentPolicy.h"
#include "host/InjectedScripts.h"
#include "lexorb/Version.h"

namespace lexorb {

namespace {

// Assembles the desktop host's configuration from build settings, which generated takes from
// compile-time macros. The settings are checked first, so a bad one returns an Error before any
// field is filled. Accepted origins then go into the content policy, and the game server's also
// begins the update endpoint. The helpers judge only the form of the text, not whether a key or
// server works.
bool isBase64(std::string const& text)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // The subtraction cannot wrap, because the length is at least 4 here. An equals sign
        // passes only in the last two places: "abc=" is accepted, "a===" is not.
        bool padding = c == '=' && at >= text.size() - 2;
        if (!plain && !padding)
            return false;
    }
    return true;
}

bool isHttpsOrigin(std::string const& text)
{
    // Offset 8 is just past the scheme. Something must follow it, and even a trailing slash is
    // refused, since build appends a path that brings its own.
    return text.starts_with("https://") && text.size() > 8 && text.find('/', 8) == std::string::npos;
}

}

Result<HostConfig> HostConfig::build(HostBuildSettings const& settings)
{
    if (!isHttpsOrigin(settings.makerSite) || !isHttpsOrigin(settings.gameServer))
        return Error { "the maker's site and game server must be https origins" };
    if (!isBase64(settings.updatePublicKey))
        return Error { "the update public key is not base64 text" };

    HostConfig config;
    config.productName = "lexorb";
    config.version = gameVersion;
    config.identifier = "com.tarnel.lexorb";
    config.page = "index.html";
    config.contentScheme = "lexorb";
    config.contentHostName = "lexorb.localhost";

    std::vector<std::string> hashes;
    for (auto const& script : InjectedScripts::all())
        hashes.emplace_back(script.hash);
    // Commands travel over the web view's message port, which no policy governs. The ipc: scheme is
    // named so that the policy keeps the channel's place, and reaches nothing here; an http channel
    // origin is left out, as any http://*.localhost address would reach this machine's port 80.
    config.contentSecurityPolicy = lexorb::contentSecurityPolicy({ settings.makerSite, settings.gameServer, "ipc:" }, hashes);

    config.windows.push_back(WindowSpec {
        .label = "main",
        .title = "lexorb",
        .innerSize = { 1100, 800 },
        .minimumInnerSize = { 360, 520 },
        .maximumInnerSize = std::nullopt,
        .centred = true,
        .resizable = true,
        .background = { 0x13, 0x18, 0x24, 0xff },
        .zoomKeys = ZoomKeys::Off,
        .browserKeys = BrowserKeys::On,
    });
    config.updates = UpdateSettings {
        .endpoints = { settings.gameServer + "/updates/lexorb/windows.json" },
        .publicKey = settings.updatePublicKey,
        .installMode = InstallMode::Passive,
    };
    config.packageDescription = "lexorb - a tarnel game";
    config.packageAuthors = "tarnel";
    return config;
}

Result<HostConfig> HostConfig::generated()
{
    // These values are matched by position: swapping the two origins would still pass the checks
    // in build, yet send update requests to the wrong one.
    return build({ LEXORB_MAKER_SITE, LEXORB_GAME_SERVER, LEXORB_UPDATE_PUBKEY });
}

}
