#include "game/ui/SurfaceGameUi.h"

#include "base/WholeNumber.h"
#include "common/DayKey.h"
#include "game/core/Catalogue.h"
#include "game/ui/BoardText.h"

#include <algorithm>
#include <cstdint>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace lexorb {

namespace {

constexpr char menuBackdrop[] = "menu-backdrop";
constexpr char dialogBackdrop[] = "dialog-backdrop";

}

SurfaceGameUi::SurfaceGameUi(SaveRecord& save, UiActions actions, UiServices services)
    : m_save(save)
    , m_act(std::move(actions))
    , m_services(std::move(services))
    , m_hud(m_services.surface)
    , m_ownToasts(m_services.toasts ? nullptr : std::make_unique<Toasts>(m_services.surface, m_services.timers))
    , m_toasts(m_services.toasts ? *m_services.toasts : *m_ownToasts)
{
    UiSurface& surface = m_services.surface;
    if (m_services.meanings) {
        m_card.emplace(surface, *m_services.meanings);
        m_card->onOpenChanged([this] { refreshBackHold(); });
    }
    surface.setClass(screenLayerId, "hidden", ClassState::On);
    surface.onPress(screenLayerId, [this](UiPress const& press) { onPress(press); });
    // The HUD under a screen (the pause dialog) can still be reached by the keyboard; it stays inert
    // until the board is uncovered.
    surface.onPress(Hud::layerId, [this](UiPress const& press) {
        if (overlayHidden())
            onPress(press);
    });
}

void SurfaceGameUi::set(ScreenMarkup const& markup, Screen screen, LayerStyle style)
{
    UiSurface& surface = m_services.surface;
    surface.setHtml(screenLayerId, markup.html);
    for (StyleVariable const& variable : markup.variables)
        surface.setVariable(variable.id, variable.name, variable.value);
    surface.setClass(screenLayerId, menuBackdrop, style == LayerStyle::Menu ? ClassState::On : ClassState::Off);
    surface.setClass(screenLayerId, dialogBackdrop, style == LayerStyle::Dialog ? ClassState::On : ClassState::Off);
    surface.setClass(screenLayerId, "hidden", ClassState::Off);
    surface.scrollToTop(screenLayerId);
    // Keyboard and screen-reader users start at the new screen, not on a button that is gone, and
    // stay in it: the HUD behind a dialog must not be reachable.
    surface.trapFocus(screenLayerId);
    surface.focus(screenLayerId);
    // Then on the screen's first thing to do, so that Enter does it and a screen reader starts there.
    if (!markup.focusId.empty())
        surface.focus(markup.focusId);
    m_screen = screen;
    m_style = style;
    // A back gesture on the web undoes what Escape would.
    m_screenHoldsBack = screen != Screen::Menu && screen != Screen::Results;
    refreshBackHold();
    if (m_act.screenChanged)
        m_act.screenChanged();
    // The meta bar's picture, in the menu, is drawn once its canvas is in the page.
    m_services.meta.paint();
}

void SurfaceGameUi::close()
{
    UiSurface& surface = m_services.surface;
    surface.setClass(screenLayerId, "hidden", ClassState::On);
    surface.setHtml(screenLayerId, "");
    surface.releaseFocus(screenLayerId);
    m_screen = Screen::None;
    // Over a running puzzle Escape pauses; the controller lets the gesture pass once the puzzle is won.
    m_screenHoldsBack = true;
    refreshBackHold();
    if (m_act.screenChanged)
        m_act.screenChanged();
}

void SurfaceGameUi::refreshBackHold()
{
    // The card and the panel lie over any screen and close with Escape too: while one is open the
    // gesture closes it instead of leaving the page.
    m_services.surface.holdBack(m_screenHoldsBack || meaningOpen() || m_services.meta.panelOpen());
}

bool SurfaceGameUi::goBack()
{
    std::optional<Action> back;
    switch (m_screen) {
    case Screen::Chapters:
    case Screen::How:
    case Screen::Settings: back = Action::Menu; break;
    case Screen::Chapter: back = Action::Chapters; break;
    case Screen::Pause: back = Action::Close; break;
    case Screen::None:
    case Screen::Menu:
    case Screen::Results: break;
    }
    if (!back)
        return false;
    clickSound();
    run(*back, UiPress {});
    return true;
}

void SurfaceGameUi::showMenu(std::string const& continueText)
{
    m_hud.hide();
    MenuFacts facts {
        .continueText = continueText,
        .todayDone = !m_save.daily.last.empty() && m_save.daily.last == dayKey(m_services.clock),
        .wordsText = m_services.surface.formatCount(m_save.words),
        .bonusWordsText = m_services.surface.formatCount(m_save.bonusTotal),
        .metaBar = m_services.meta.menuHtml(),
    };
    set(menuScreen(m_save, m_services.credits, facts), Screen::Menu, LayerStyle::Menu);
}

void SurfaceGameUi::showChapters()
{
    set(chaptersScreen(m_save), Screen::Chapters, LayerStyle::None);
}

void SurfaceGameUi::showChapter(int chapter)
{
    set(chapterScreen(m_save, chapter), Screen::Chapter, LayerStyle::None);
}

void SurfaceGameUi::showHow()
{
    set(howScreen(m_card.has_value()), Screen::How, LayerStyle::None);
}

void SurfaceGameUi::showSettings()
{
    // Every redraw of the settings disarms the reset: a toggle in between starts the two presses anew.
    m_resetArmed = false;
    set(settingsScreen(m_save, m_resetArmed), Screen::Settings, LayerStyle::None);
}

void SurfaceGameUi::showPause()
{
    set(pauseScreen(), Screen::Pause, LayerStyle::Dialog);
}

void SurfaceGameUi::showResults(WinSummary const& summary)
{
    m_hud.hide();
    // The screen and the later check in accepts() use the same list, so a listed word can be
    // pressed for its card, and without cards none is listed.
    m_resultsWords = m_card ? summary.wordList : std::vector<std::string> {};
    WinSummary shown = summary;
    shown.wordList = m_resultsWords;
    set(resultsScreen(m_save, shown), Screen::Results, LayerStyle::Dialog);
}

void SurfaceGameUi::showMeaning(std::string const& word, std::vector<std::string> words)
{
    if (m_card)
        m_card->open(word, std::move(words));
}

void SurfaceGameUi::showHud(std::string const& title, std::string const& subtitle)
{
    close();
    m_hud.show(title, subtitle);
}

void SurfaceGameUi::updateHud(PuzzleRun const& run)
{
    m_hud.update(m_save, run);
}

void SurfaceGameUi::showCoins(std::int64_t coins)
{
    m_services.surface.setText("hud-coins", std::to_string(coins));
    m_services.surface.setText(screenCoinsId, std::to_string(coins));
}

void SurfaceGameUi::toast(std::string const& text)
{
    m_toasts.show(text);
    announce(text);
}

void SurfaceGameUi::announce(std::string const& text)
{
    if (!text.empty())
        m_services.surface.setText(announceId, text);
}

void SurfaceGameUi::describeBoard(PuzzleRun const& run, std::string const& word)
{
    // Most changes are a letter added to the word or taken off: then only its line is written, and
    // the rest is not even built. What the rest reads changes only with these.
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&run)) + "|" + run.letters() + "|" + std::to_string(run.found().size())
        + "|" + std::to_string(run.shown().size()) + "|" + std::to_string(m_save.coins) + "|" + std::to_string(m_save.jar);
    for (Slot const& slot : run.slots())
        key += "|" + slot.word;   // a new run of another puzzle may take the old one's place
    if (key == m_boardKey) {
        if (word != m_boardWord)
            m_services.surface.setText("board-word", boardWordLine(word));
    } else {
        std::string rest = boardTextMarkup(run, word, { m_save.coins, m_save.jar });
        // Patched, so that a screen reader's place in the list stays where it was.
        if (rest != m_boardText)
            m_services.surface.patchHtml(Hud::boardTextId, rest, "");
        m_boardText = std::move(rest);
        m_boardKey = std::move(key);
    }
    m_boardWord = word;
}

void SurfaceGameUi::pressShuffle()
{
    clickSound();
    m_act.shuffle();
}

void SurfaceGameUi::fadeSplash()
{
    m_services.surface.setClass(splashId, "fading", ClassState::On);
}

void SurfaceGameUi::removeSplash()
{
    m_services.surface.remove(splashId);
}

UiState SurfaceGameUi::state() const
{
    // Indexed by Screen, so both must keep the same order: Pause is 6 and gives "pause", None is 0
    // and gives an empty name.
    static constexpr std::array<char const*, 8> names { "", "menu", "chapters", "chapter", "how", "settings", "pause", "results" };
    return { names[static_cast<std::size_t>(m_screen)], m_hud.shown(), m_resetArmed, m_hud.lastHud() };
}

void SurfaceGameUi::clickSound()
{
    // Browsers hold audio back until the user acts, so a press is used to unlock it before the
    // cue.
    m_services.sound.unlock();
    m_services.sound.play(SoundCue::Ui);
}

void SurfaceGameUi::onPress(UiPress const& press)
{
    static constexpr std::array<std::pair<std::string_view, Action>, 19> table { {
        { "chapters", Action::Chapters }, { "chapter", Action::Chapter }, { "play", Action::Play },
        { "daily", Action::Daily }, { "resume", Action::Resume }, { "menu", Action::Menu }, { "how", Action::How },
        { "settings", Action::Settings }, { "toggle", Action::Toggle }, { "reset", Action::Reset },
        { "hint", Action::Hint }, { "hint-word", Action::HintWord }, { "shuffle", Action::Shuffle },
        { "jar", Action::Jar }, { "pause", Action::Pause }, { "close", Action::Close }, { "next", Action::Next },
        { "meaning", Action::Meaning }, { "licence", Action::Licence },
    } };
    if (press.disabled)
        return;
    if (m_services.meta.press(press)) {
        refreshBackHold();
        return;
    }
    for (auto const& [name, action] : table) {
        if (name != press.action)
            continue;
        if (!accepts(action, press.argument))
            return;
        clickSound();
        run(action, press);
        return;
    }
}

bool SurfaceGameUi::accepts(Action action, std::string const& argument) const
{
    switch (action) {
    case Action::Chapter: {
        auto chapter = wholeNumber(argument);
        // The range is checked before the multiplication, so a huge number cannot overflow it.
        // With 20 levels a chapter, chapter 2 is taken from save.level 40 on and refused at 39.
        return chapter && *chapter >= 0 && *chapter < chapterCount() && levelOpen(m_save, *chapter * levelsPerChapter);
    }
    case Action::Play: {
        // Locked levels are disabled on screen already; a level past the frontier is never started.
        auto level = wholeNumber(argument);
        // The upper bound is not covered by levelOpen(): with all 300 levels solved it would let
        // index 300 through.
        return level && *level >= 0 && *level < levelCount() && levelOpen(m_save, *level);
    }
    case Action::Toggle:
        // run() takes whatever is not "sound" as music, so other names have to stop here.
        return argument == "sound" || argument == "music";
    case Action::Meaning:
        // Only a word the results list, so the page's markup can never choose what a card shows.
        return m_card && std::find(m_resultsWords.begin(), m_resultsWords.end(), argument) != m_resultsWords.end();
    case Action::Licence:
        return m_card.has_value();
    default:
        return true;
    }
}

void SurfaceGameUi::run(Action action, UiPress const& press)
{
    // Reached after accepts() only: the numbers and m_card are used below without a test.
    switch (action) {
    case Action::Chapters: showChapters(); break;
    case Action::Chapter: showChapter(*wholeNumber(press.argument)); break;
    // Closing comes first, so that a screen the callback may put up is not wiped by it.
    case Action::Play: close(); m_act.play(*wholeNumber(press.argument)); break;
    case Action::Daily: close(); m_act.daily(); break;
    case Action::Resume: close(); m_act.resume(); break;
    case Action::Menu: m_act.menu(); break;
    case Action::How: showHow(); break;
    case Action::Settings: showSettings(); break;
    case Action::Toggle:
        if (press.argument == "sound")
            m_save.settings.sound = !m_save.settings.sound;
        else
            m_save.settings.music = !m_save.settings.music;
        m_act.persist();
        showSettings();
        break;
    case Action::Reset: reset(press); break;
    case Action::Hint: m_act.hint(); break;
    case Action::HintWord: m_act.hintWord(); break;
    case Action::Shuffle: m_act.shuffle(); break;
    case Action::Jar: m_act.jar(); break;
    case Action::Pause: showPause(); break;
    case Action::Close: close(); break;
    case Action::Next: close(); m_act.next(); break;
    case Action::Meaning: m_card->open(press.argument, m_resultsWords); break;
    case Action::Licence: m_card->openLicence(); break;
    }
}

void SurfaceGameUi::reset(UiPress const& press)
{
    if (!m_resetArmed) {
        m_resetArmed = true;
        // The text is changed in place, since showSettings() would disarm the reset again.
        m_services.surface.setText(resetButtonId, resetArmedText);
        return;
    }
    // The second click of a double click is the same gesture as the first: erasing everything takes
    // a press of its own.
    if (press.clickCount > 1)
        return;
    // The order matters: the cleared record is what gets persisted, and the menu callback runs
    // last, when nothing old is left in it.
    m_resetArmed = false;
    resetSaveRecord(m_save);
    m_act.persist();
    m_act.menu();
}

}
