// checkForUpdate: the page's one update check per start. In the desktop host the host's update
// service finds, verifies and installs a newer release while a notice covers the game (a release it
// refuses takes the notice away again and says why in a toast, and the game goes on; a copy the host
// started again after an update's installer failed says so once, in the same toast form); on the
// mobile shell its bundle service swaps the page's files; on the open web nothing happens. The
// result is a short text for the debug accessor: "current", "installing", "switching", "queued", "no-plugin",
// "no-manifest", "web", or "error: " and the cause.
#pragma once

#include "meta/updates/BundleService.h"
#include "meta/updates/UpdateClient.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "services/Platform.h"

#include <functional>
#include <string>

namespace lexorb {

struct UpdateCheckRequest {
    std::string game;
    std::string title;
    std::string currentVersion;
    std::string baseUrl;   // the game server's base, no trailing "/"
};

struct UpdateCheckServices {
    PlatformKind platform { PlatformKind::Web };
    UpdateClient* client { nullptr };          // the desktop host's; null elsewhere
    BundleService* bundles { nullptr };        // the mobile shell's; null when it has none
    HttpClient& http;
    KeyValueStore& store;
    std::function<void(std::string const&)> notice;
    std::function<void()> clearNotice;
    std::function<void(std::string const&)> toast;
};

// The store key of the last bundle version the mobile branch switched to for `game`.
std::string triedVersionKey(std::string_view game);

void checkForUpdate(UpdateCheckServices const&, UpdateCheckRequest const&, std::function<void(std::string result)> done);

}
