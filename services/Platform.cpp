/*
 * Works out where the page runs and, from that, where its server requests go. The page's location
 * is sorted into a platform kind, and the kind picks an empty base or the configured origin. No
 * state is kept: each answer comes from the arguments and the build setting.
 */
#include "services/Platform.h"

#ifndef LEXORB_GAME_SERVER
#error "LEXORB_GAME_SERVER (the game server's origin) is a build setting; see the top CMakeLists.txt"
#endif

namespace lexorb {

namespace {

constexpr std::string_view configuredServer = LEXORB_GAME_SERVER;

// A trailing "/" in the setting would double every path's slash.
constexpr std::string_view withoutTrailingSlash(std::string_view origin)
{
    while (!origin.empty() && origin.back() == '/')
        origin.remove_suffix(1);
    return origin;
}

}

std::string_view platformKindName(PlatformKind kind)
{
    switch (kind) {
    // The desktop host on every system; the server and its stored records know it by this name.
    case PlatformKind::Desktop: return "windows";
    case PlatformKind::Android: return "android";
    case PlatformKind::Web: return "web";
    }
    return "web";
}

PlatformKind platformKind(PageLocation const& location)
{
    if (location.hostBridge || location.hostname == desktopContentHost)
        return PlatformKind::Desktop;
    if (location.nativeShell || (location.hostname == "localhost" && location.protocol == "https:" && location.port.empty()))
        return PlatformKind::Android;
    return PlatformKind::Web;
}

std::string_view gameServerOrigin()
{
    return withoutTrailingSlash(configuredServer);
}

std::string_view gameServerHost()
{
    std::string_view host = gameServerOrigin();
    if (auto scheme = host.find("://"); scheme != std::string_view::npos)
        host.remove_prefix(scheme + 3);
    // The scheme has to be gone by now, or its own colon would end the cut. Without a port find
    // gives npos and substr keeps the rest.
    return host.substr(0, host.find(':'));
}

std::string serverBase(PlatformKind kind)
{
    return kind == PlatformKind::Web ? std::string {} : std::string(gameServerOrigin());
}

std::string serverBase(PageLocation const& location)
{
    return serverBase(platformKind(location));
}

}
