// SurfaceGameUi: the game's screens, HUD, toasts and splash on a UiSurface. Every press on the screen
// layer or the HUD comes through one handler and one table of actions; the SaveRecord it shares with
// the controller changes here only for the two settings and the progress reset.
#pragma once

#include "common/Toasts.h"
#include "game/core/SaveRecord.h"
#include "game/ports/MetaLayer.h"
#include "game/sound/SoundEngine.h"
#include "game/ui/GameUi.h"
#include "game/ui/Hud.h"
#include "game/ui/MeaningCard.h"
#include "game/ui/Screens.h"
#include "platform/Clock.h"
#include "platform/Timers.h"
#include "platform/UiSurface.h"

#include <optional>
#include <string>
#include <vector>

namespace lexorb {

// What the screens are drawn with; all must outlive the GameUi.
struct UiServices {
    UiSurface& surface;
    SoundEngine& sound;
    Timers& timers;
    Clock const& clock;
    MetaLayer& meta;
    MakerCredits credits;
    // The word meanings the cards read; none leaves the game without cards.
    MeaningsLoader* meanings { nullptr };
    // The page's one stack of toasts, which the meta layer's share; without it the screens keep their own.
    Toasts* toasts { nullptr };
};

class SurfaceGameUi final : public GameUi {
public:
    // The page holds these layers (back to front: board, HUD, toasts, screen, splash).
    static constexpr char screenLayerId[] = "screen";
    static constexpr char splashId[] = "splash";

    // Writes the HUD and hides it and the screen layer; the splash stays as the page has it.
    SurfaceGameUi(SaveRecord&, UiActions, UiServices);

    // GameUi
    void showMenu(std::string const& continueText) override;
    void showResults(WinSummary const&) override;
    bool overlayHidden() const override { return m_screen == Screen::None; }
    bool screenHidesBoard() const override { return m_screen != Screen::None && m_style == LayerStyle::None; }
    void showPause() override;
    bool goBack() override;
    bool hudFocused() const override { return m_hud.shown() && m_services.surface.focusInside(Hud::layerId); }
    void showHud(std::string const& title, std::string const& subtitle) override;
    void updateHud(PuzzleRun const&) override;
    static constexpr char announceId[] = "announce";

    void toast(std::string const& text) override;
    void announce(std::string const& text) override;
    void describeBoard(PuzzleRun const&, std::string const& word) override;
    void showCoins(std::int64_t coins) override;
    void keepClear(Rect grid, Rect wheel) override { m_hud.keepClear(grid, wheel); }
    Point jarPoint() const override { return m_hud.jarPoint(); }
    void pressShuffle() override;
    void showMeaning(std::string const& word, std::vector<std::string> words) override;
    bool meaningOpen() const override { return m_card && m_card->isOpen(); }
    KeyOutcome meaningKey(std::string_view name) override { return m_card ? m_card->key(name) : KeyOutcome::Default; }
    void refreshBackHold() override;
    void fadeSplash() override;
    void removeSplash() override;
    UiState state() const override;

    void showChapters();
    void showChapter(int chapter);
    void showHow();
    void showSettings();
    void close();
    // The one handler for presses on the screen layer and the HUD.
    void onPress(UiPress const&);

private:
    enum class Screen { None, Menu, Chapters, Chapter, How, Settings, Pause, Results };
    enum class LayerStyle { None, Menu, Dialog };
    enum class Action { Chapters, Chapter, Play, Daily, Resume, Menu, How, Settings, Toggle, Reset, Hint, HintWord, Shuffle, Jar, Pause, Close, Next, Meaning, Licence };

    void set(ScreenMarkup const&, Screen, LayerStyle);
    // False for presses the table does not know or whose argument is unusable; they make no sound.
    bool accepts(Action, std::string const& argument) const;
    void run(Action, UiPress const&);
    void reset(UiPress const&);
    void clickSound();

    SaveRecord& m_save;
    UiActions m_act;
    UiServices m_services;
    Hud m_hud;
    std::unique_ptr<Toasts> m_ownToasts;
    Toasts& m_toasts;
    Screen m_screen { Screen::None };
    LayerStyle m_style { LayerStyle::None };
    bool m_resetArmed { false };
    bool m_screenHoldsBack { false };   // the screen (or the running puzzle) has a step back of its own
    std::optional<MeaningCard> m_card;
    std::vector<std::string> m_resultsWords;   // the words the results screen lists
    std::string m_boardKey;    // what the board's text was built from, besides the word
    std::string m_boardText;   // the markup it was patched to
    std::string m_boardWord;   // the word its line reads
};

}
