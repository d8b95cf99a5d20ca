// Platform kind and server base: which of the three settings the page runs in, and where the maker's
// game server is from there. Every exchange with the server (seasons, sync, hello, updates) starts here.
#pragma once

#include "platform/PageLocation.h"

#include <string>
#include <string_view>

namespace lexorb {

enum class PlatformKind { Desktop, Android, Web };

// "windows", "android" or "web", as messages to the server name the platform.
std::string_view platformKindName(PlatformKind);

// The host name under which the desktop host serves the page.
inline constexpr std::string_view desktopContentHost = "lexorb.localhost";

// The desktop host (its bridge, or its content host name); else the mobile shell (it says so, or the
// page comes from https://localhost without a port); else the open web.
PlatformKind platformKind(PageLocation const&);

// No trailing "/". Empty on the open web, so that server paths go to the page's own origin; the game
// server's origin (a build setting, https) elsewhere.
std::string serverBase(PlatformKind);
std::string serverBase(PageLocation const&);

// The game server's origin this build was made with, and its host name alone (no scheme, no port).
std::string_view gameServerOrigin();
std::string_view gameServerHost();

}
