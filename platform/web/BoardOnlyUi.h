// BoardOnlyUi: the page's user interface while it has no screens: the board is always uncovered and
// messages appear as short toasts. The menu is never shown; the page starts a puzzle instead.
#pragma once

#include "game/ui/GameUi.h"

extern "C" void lexorb_toast(char const* text);

namespace lexorb::web {

class BoardOnlyUi final : public GameUi {
public:
    BoardOnlyUi(SaveRecord&, UiActions actions) : m_actions(std::move(actions)) { }

    void showMenu(std::string const&) override { }
    void showResults(WinSummary const&) override { m_actions.next(); }   // on to the next puzzle
    bool overlayHidden() const override { return true; }
    void showHud(std::string const&, std::string const&) override { }
    void updateHud(PuzzleRun const&) override { }
    void toast(std::string const& text) override { lexorb_toast(text.c_str()); }
    Point jarPoint() const override { return { 40, 700 }; }
    void pressShuffle() override { m_actions.shuffle(); }
    void fadeSplash() override { }
    void removeSplash() override { }

private:
    UiActions m_actions;
};

}
