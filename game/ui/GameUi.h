// GameUi: the screens, the heads-up display, toasts and the splash. It holds the same SaveRecord as
// the controller (it flips settings and resets progress in it) and calls back through UiActions.
#pragma once

#include "game/core/PuzzleRun.h"
#include "platform/GameInput.h"
#include "platform/GameWindow.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

// What the buttons of the screens ask the controller to do.
struct UiActions {
    std::function<void(int level)> play;
    std::function<void()> daily;
    std::function<void()> resume;
    std::function<void()> persist;   // after a settings toggle or a progress reset
    std::function<void()> menu;
    std::function<void()> next;
    std::function<void()> hint;
    std::function<void()> hintWord;
    std::function<void()> shuffle;
    std::function<void()> jar;
    // A screen was shown or closed: whether the board shows its puzzle may have changed. May be empty.
    std::function<void()> screenChanged;
};

// What the results screen shows of a win.
struct WinSummary {
    bool daily { false };
    int level { 0 };    // -1 for the daily puzzle
    int words { 0 };    // the puzzle's crossword words
    int bonus { 0 };    // bonus words of the run, restored ones included
    int coins { 0 };    // paid by this win; 0 when nothing was
    // The crossword words in their slots' order, then the run's bonus words as they were found: each
    // opens its meaning from the results.
    std::vector<std::string> wordList;

    bool operator==(WinSummary const&) const = default;
};

// What the screens show at the moment, for the debug hooks and tests.
struct UiState {
    std::string screen;   // "" while no screen covers the board; "menu", "chapters", "chapter", "how", "settings", "pause", "results"
    bool hudShown { false };
    bool resetArmed { false };
    std::string lastHud;   // the key of what the HUD last showed; empty after showHud

    bool operator==(UiState const&) const = default;
};

class GameUi {
public:
    virtual ~GameUi() = default;

    // `continueText` labels the Continue button; empty means no button.
    virtual void showMenu(std::string const& continueText) = 0;
    virtual void showResults(WinSummary const&) = 0;
    // True while no screen (menu, pause, results, …) covers the board.
    virtual bool overlayHidden() const = 0;
    // True while the screen shown has no backdrop of its own (the chapter list, a chapter's levels,
    // how to play, settings): the board behind it must show its scenery alone.
    virtual bool screenHidesBoard() const = 0;

    // The pause dialog over the running puzzle.
    virtual void showPause() = 0;
    // One step back from the screen shown, as its own way back goes (Escape, the system's back
    // gesture): the level grid to the chapter list, the chapter list, how to play and settings to the
    // menu, the pause dialog to the puzzle. False where there is none (the menu, the results, the board).
    virtual bool goBack() = 0;
    // The keyboard focus is on one of the HUD's buttons.
    virtual bool hudFocused() const = 0;

    virtual void showHud(std::string const& title, std::string const& subtitle) = 0;
    virtual void updateHud(PuzzleRun const&) = 0;
    // The coins on show (the HUD's, a screen's pill) after a change from outside a run, such as a
    // reward claimed in the meta panel; nothing is rebuilt.
    virtual void showCoins(std::int64_t coins) = 0;
    // A toast is read out once, as it shows, through the same live region as announce.
    virtual void toast(std::string const& text) = 0;
    // Reads `text` out through the page's one polite live region; nothing for an empty text.
    virtual void announce(std::string const& text) = 0;
    // Brings the board's text beside the canvas to the run and the word being built; writes only
    // when what it reads differs.
    virtual void describeBoard(PuzzleRun const&, std::string const& word) = 0;
    // Where the crossword's grid and the wheel lie while a puzzle runs, in the board's logical units:
    // the toasts keep off them.
    virtual void keepClear(Rect grid, Rect wheel) = 0;
    // The centre of the HUD's jar button, in the board's logical units.
    virtual Point jarPoint() const = 0;
    // Activates the HUD's Shuffle button as a click would (its sound, then the shuffle action).
    virtual void pressShuffle() = 0;

    // The card of what `word` means, over whatever shows, stepping through `words`; nothing when the
    // game has no meanings.
    virtual void showMeaning(std::string const& word, std::vector<std::string> words) = 0;
    virtual bool meaningOpen() const = 0;
    // A key while the card is open: it never reaches the board or the screens.
    virtual KeyOutcome meaningKey(std::string_view name) = 0;
    // Holds the system's back gesture while there is a step back to take: a screen other than the
    // menu and the results, a running puzzle, the meaning card or the meta panel open. The game calls
    // it when the meta panel opens or closes, which happens outside the screens.
    virtual void refreshBackHold() = 0;

    virtual void fadeSplash() = 0;
    virtual void removeSplash() = 0;

    virtual UiState state() const = 0;
};

}
