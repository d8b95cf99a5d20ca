// GameInput: what the player and the window do, as the platform reports it to the game. The page's
// listeners (or a test) call these; the game never asks the platform for input.
#pragma once

#include <string_view>

namespace lexorb {

enum class PointerPhase { Down, Move, Up, Cancel };

// Whether the platform's own action for a key (pressing the focused button, scrolling the page)
// must still run. A key the game acted on is Suppressed, so it never does two things.
enum class KeyOutcome { Default, Suppressed };

enum class Visibility { Hidden, Visible };

class GameInput {
public:
    virtual ~GameInput() = default;
    // A pointer event at a point in the window's logical units. Moves and releases may lie outside
    // the window while the pointer is captured; Cancel comes when the system takes the pointer away.
    virtual void pointer(PointerPhase, double x, double y, int pointerId) = 0;
    // A key press by the platform's name of the key ("Enter", "Backspace", " ", "a", "A"). Keys held
    // with a command modifier (Ctrl, Alt, Meta) belong to the platform and are never reported.
    virtual KeyOutcome key(std::string_view name) = 0;
    // The window's size or pixel ratio changed; the new values are read from the GameWindow.
    virtual void resized() = 0;
    // Hidden also comes when the page is about to be unloaded: the last chance to store anything.
    virtual void visibilityChanged(Visibility) = 0;
};

}
