// MetaLayer: the maker's shared layer around the game (gems, looks, seasons, daily gift). The game
// hands it HostOptions and reaches it through these few operations.
#pragma once

#include "game/ports/CosmeticItem.h"
#include "platform/GameInput.h"
#include "platform/UiSurface.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {

struct HostOptions {
    std::string game;
    std::string title;
    std::string version;
    std::string coinName;
    std::vector<SlotDef> slots;
    std::function<void(int amount)> addCoins;
    // Puts a look into effect; no item means the slot's default.
    std::function<void(std::string const& slotId, std::optional<CosmeticItem> const& item)> apply;
    std::function<void()> onClose;
};

class MetaLayer {
public:
    virtual ~MetaLayer() = default;
    // May call `apply` before it returns, for the looks the player has equipped.
    virtual void init(HostOptions) = 0;
    // Season points for a win.
    virtual void points(int amount) = 0;
    // Opens the daily gift when one is waiting.
    virtual void autoDaily() = 0;
    // The meta layer's bar on the main menu, as markup of its own making; empty before init().
    virtual std::string menuHtml() const = 0;
    // A press in the host's screens: true when it was on one of the meta bar's controls (their
    // actions start with "meta-") or on what the layer added to a results screen ("share", "game"),
    // which the host then leaves alone.
    virtual bool press(UiPress const&) = 0;
    // The host changed its screens' markup: pictures of the meta layer in it get painted, and a
    // results screen (marked by an element with id "meta-results") gets the challenge and the row.
    virtual void paint() = 0;
    // While the meta panel is up, keys are its own (Escape closes it) and never reach the board.
    virtual bool panelOpen() const = 0;
    virtual KeyOutcome key(std::string_view name) = 0;
};

}
