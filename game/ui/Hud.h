// Hud: the heads-up display over a running puzzle — the top bar with pause, title and coins, and the
// tool columns (jar, shuffle, word hint, letter hint). Built once; later it only changes texts and marks.
#pragma once

#include "game/core/PuzzleRun.h"
#include "game/core/SaveRecord.h"
#include "platform/UiSurface.h"

#include <string>

namespace lexorb {

class Hud {
public:
    static constexpr char layerId[] = "hud";
    static constexpr char jarId[] = "hud-jar";
    // The board in words, hidden from the eye (BoardText).
    static constexpr char boardTextId[] = "board-text";

    // Writes the HUD's markup into its layer, hidden.
    explicit Hud(UiSurface&);

    void show(std::string const& title, std::string const& subtitle);
    void hide();
    bool shown() const { return m_shown; }
    // Writes only when the coins, the jar count or the words left differ from what the HUD shows.
    void update(SaveRecord const&, PuzzleRun const&);
    std::string const& lastHud() const { return m_lastHud; }
    // The jar button's centre; the top-left corner while the page has no jar.
    Point jarPoint() const;
    // Marks where the grid and the wheel lie, in the HUD's own boxes (which show nothing and take no
    // press), so that the page keeps the toasts off them while the HUD shows.
    void keepClear(Rect grid, Rect wheel);

private:
    UiSurface& m_surface;
    bool m_shown { false };
    std::string m_lastHud;
};

}
