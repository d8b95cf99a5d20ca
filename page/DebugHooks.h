// DebugHooks: the game's state and operations for automation, published as globalThis.lexorb in
// debug mode (page/debughooks.js builds the live objects over the C entry points of DebugHooks.cpp).
#pragma once

#include "game/board/BoardCanvas.h"
#include "game/controller/GameController.h"
#include "game/sound/SoundEngine.h"

namespace lexorb {

struct DebugTarget {
    GameController& game;
    BoardCanvas& board;
    SoundEngine& sound;
};

// Publishes globalThis.lexorb (and globalThis.lexorbSound). Call once, after the controller's
// start-up; everything named must live as long as the page.
void publishDebugHooks(DebugTarget);

}
