// MetaLayer: the maker's shared layer around the game (gems, looks, seasons, daily gift). The game
// hands it HostOptions and reaches it through these few operations.
#pragma once

#include "meta/cosmetics/CosmeticItem.h"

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
};

}
