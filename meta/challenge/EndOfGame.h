// EndOfGame: the meta layer's part of every results screen — the "Challenge a friend" button and the
// row of the maker's other games, added once per screen — and what their presses do: share the
// boast (clipboard, the system's share sheet, the messaging link) and open another game.
#pragma once

#include "base/LifetimeGuard.h"
#include "meta/challenge/EndMarkup.h"
#include "meta/challenge/FamilyGames.h"
#include "platform/Clipboard.h"
#include "platform/HostBridge.h"
#include "platform/PageLocation.h"
#include "platform/ShareSheet.h"
#include "platform/UiSurface.h"
#include "platform/WindowOpener.h"
#include "services/Platform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lexorb {

// The platform's ways out of the page. The references must outlive the EndOfGame.
struct EndPlatform {
    Clipboard& clipboard;
    WindowOpener& opener;
    ShareSheet* shareSheet { nullptr };   // the browser's; null where there is none
    HostBridge* bridge { nullptr };       // the desktop host's; null elsewhere
    PlatformKind platform { PlatformKind::Web };
    PageLocation location;
    std::string serverOrigin;   // the maker's game server, "https://host[:port]"
    std::string makerSite;      // the maker's web site, "https://host"
    std::vector<FamilyGame> games { familyGames() };
};

// What the meta layer knows when a screen is handled: the game, its title and today's day key.
struct EndFacts {
    std::string gameId;
    std::string title;
    std::string dayKey;
};

inline constexpr char copiedToo[] = "Link copied too, so you can paste it anywhere.";
inline constexpr char hostOpenCommand[] = "plugin:opener|open_url";

class EndOfGame {
public:
    EndOfGame(UiSurface& surface, EndPlatform platform, std::function<EndFacts()> facts, std::function<void(std::string const&)> toast);
    ~EndOfGame();

    // Adds what the results screen in the page is missing — the button, the row — and nothing once
    // both are there; nothing without a results screen. Safe to call after every content change.
    void addEnd();
    // A press of the button or of a game; false for any other action.
    bool press(UiPress const&);

    void share(std::string const& text);
    // Ids outside the family list are ignored.
    void openGame(std::string const& gameId);
    // Only http and https addresses leave the page.
    void open_(std::string const& url);
    std::vector<FamilyGame> picked(int count = moreGamesCount) const;

private:
    void shareThroughMessaging(std::string const& message);

    UiSurface& m_surface;
    EndPlatform m_platform;
    std::function<EndFacts()> m_facts;
    std::function<void(std::string const&)> m_toast;
    // Answers that arrive after the EndOfGame is gone do nothing.
    LifetimeGuard m_guard;
};

}
