// PageLocation: where the page was loaded from and what it runs inside, as far as the game needs to
// know to tell the desktop host, the mobile shell and the open web apart.
#pragma once

#include <string>

namespace lexorb {

struct PageLocation {
    std::string protocol;      // with its colon: "https:"
    std::string hostname;      // without the port
    std::string port;          // empty for the protocol's default
    bool hostBridge { false };    // the desktop host's command bridge is in the page
    bool nativeShell { false };   // the mobile shell reports that the page runs inside it
    bool automated { false };     // the browser reports that automation software drives it
    bool operator==(PageLocation const&) const = default;
};

}
