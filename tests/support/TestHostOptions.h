// The host options the meta layer's tests start it with: the game's two look slots, and an `apply`
// that writes down every look put into effect as "slot=item" ("slot=none" for the slot's default).
#pragma once

#include "game/ports/MetaLayer.h"

#include <functional>
#include <string>
#include <vector>

namespace lexorb::testing {

inline HostOptions testHostOptions(std::vector<std::string>& applied, std::function<void(int)> addCoins = {},
    std::function<void()> onClose = {})
{
    return HostOptions {
        .game = "lexorb",
        .title = "lexorb",
        .version = "0.2.4",
        .coinName = "coins",
        .slots = { { "scene", "Scenery", "scenery" }, { "letters", "Letter colors", "letter set" } },
        .addCoins = std::move(addCoins),
        .apply = [&applied](std::string const& slot, std::optional<CosmeticItem> const& item) {
            applied.push_back(slot + "=" + (item ? item->id : "none"));
        },
        .onClose = std::move(onClose),
    };
}

}
