// The GameUi on a recording surface: presses and the actions they call, their sound, disabled and
// empty places, settings and the two-press reset, pause, the HUD refresh, toasts and the splash.
#include "game/core/Catalogue.h"
#include "game/ui/SurfaceGameUi.h"
#include "tests/support/FakeAssetSource.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingDoubles.h"
#include "tests/support/RecordingUiSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace lexorb {
namespace {

using testing::EventLog;
using testing::FakeTime;
using testing::Node;
using testing::RecordingUiSurface;

// Puts a SurfaceGameUi on a recording surface with fake time, sound, meta layer and assets, and
// checks what each press or call does. The actions write \"act ...\" into the same log as the
// sound engine, so heard() shows in which order a press sounded and acted. Two actions differ:
// menu also shows the menu, as a screen change needs it, and screenChanged only counts. The tests
// show a screen, clear the log, press through the surface and compare. Meaning texts arrive only
// when a test calls assets.deliver().
struct Ui {
    Ui()
    {
        // Builds a callback that logs a fixed name. The name is copied into the inner lambda,
        // because the parameter is gone by the time the callback runs.
        auto record = [this](std::string what) { return [this, what] { log.add("act " + what); }; };
        // The menu action goes through the ui member, which is set only after the constructor has
        // returned, so the actions can be called from presses but not during construction.
        ui = std::make_unique<SurfaceGameUi>(save,
            UiActions {
                .play = [this](int level) { log.add("act play " + std::to_string(level)); },
                .daily = record("daily"),
                .resume = record("resume"),
                .persist = record("persist"),
                .menu = [this] { log.add("act menu"); ui->showMenu(""); },
                .next = record("next"),
                .hint = record("hint"),
                .hintWord = record("hintWord"),
                .shuffle = record("shuffle"),
                .jar = record("jar"),
                .screenChanged = [this] { ++screenChanges; },
            },
            UiServices { surface, sound, time.timers(), time.clock(), meta, { "https://maker.example", "Studio" }, &meanings });
    }

    // The log's texts of actions and sounds, in order.
    std::vector<std::string> heard()
    {
        // The meta layer writes to the same log; keeping only the two prefixes stops its entries
        // from disturbing the comparisons.
        std::vector<std::string> out;
        for (auto const& text : log.texts())
            if (text.rfind("act ", 0) == 0 || text.rfind("sound ", 0) == 0)
                out.push_back(text);
        return out;
    }
    std::string screen() const { return ui->state().screen; }

    FakeTime time;
    // Takes the clock above, so time has to be declared before it. The sound engine and the meta
    // layer below share this one log.
    EventLog log { time };
    RecordingUiSurface surface;
    testing::RecordingSoundEngine sound { log };
    testing::RecordingMetaLayer meta { log };
    SaveRecord save;
    testing::FakeAssetSource assets;
    MeaningsLoader meanings { assets, "meanings.txt" };
    // Declared after the doubles it refers to, so it is destroyed before them.
    std::unique_ptr<SurfaceGameUi> ui;
    int screenChanges { 0 };
};

TEST(SurfaceGameUi, StartsWithOnlyTheSplashShowing)
{
    Ui ui;
    // Nothing has been shown yet; these are the states the constructor and the page's own markup
    // leave behind.
    EXPECT_TRUE(ui.surface.hidden("hud"));
    EXPECT_TRUE(ui.surface.hidden("screen"));
    EXPECT_FALSE(ui.surface.hidden("splash"));
    EXPECT_TRUE(ui.ui->overlayHidden());
    EXPECT_EQ(ui.surface.textOf("hud-jar-label"), "0/10");
    EXPECT_EQ(ui.surface.textOf("hud-coins"), "0");
}

// Each HUD button's accessible name begins with the text it shows, so that voice control finds it by
// what is on screen, and goes on with what it does. The jar has no fixed label: its name is its
// content, and follows the count.
TEST(SurfaceGameUi, HudButtonsAreNamedWithTheirVisibleText)
{
    Ui ui;
    struct Case { std::string action; std::string name; std::string visible; };
    // The pause button shows no text, so its starts_with check holds for whatever name it has; the
    // exact name is checked separately. The others have to begin with what they show, such as \"W
    // 50\" in \"W 50 coins, show a word\".
    for (auto const& [action, name, visible] : std::vector<Case> { { "pause", "Pause", "" }, { "shuffle", "Shuffle letters", "Shuffle" },
             { "hint-word", "W 50 coins, show a word", "W 50" }, { "hint", "20 coins, show a letter", "20" } }) {
        Node* button = ui.surface.withAction(action);
        ASSERT_NE(button, nullptr) << action;
        EXPECT_EQ(button->attribute("aria-label"), name);
        EXPECT_EQ(button->textContent(), visible) << action;
        EXPECT_TRUE(name.starts_with(visible)) << action;
    }
    Node* jar = ui.surface.withAction("jar");
    ASSERT_NE(jar, nullptr);
    // A label would replace the button's content as its name, and the count would no longer be
    // read. The attribute has to be absent, not just empty.
    EXPECT_EQ(jar->attribute("aria-label"), std::nullopt);
    EXPECT_EQ(jar->textContent(), "0/10 bonus jar");
}

TEST(SurfaceGameUi, EveryButtonPlaysItsSoundThenCallsItsAction)
{
    // The expected screen is compared as well: an empty name stands for a closed layer.
    struct Case { std::function<void(SurfaceGameUi&)> show; std::string action; std::string argument; std::vector<std::string> heard; std::string screenAfter; };
    // The text of a run is needed here, since without it the menu has no resume button to press.
    auto menu = [](SurfaceGameUi& ui) { ui.showMenu("Level 3 · 1 words found"); };
    auto hud = [](SurfaceGameUi& ui) { ui.showHud("Level 1", "Meadow · 1/20"); };
    auto results = [](SurfaceGameUi& ui) { ui.showResults({ false, 0, 3, 0, 10, {} }); };
    std::vector<std::string> const click { "sound ui" };
    // Puts the button's sound in front of the action, which fixes the order: first the sound, then
    // the act.
    auto then = [&click](std::vector<std::string> more) { auto out = click; out.insert(out.end(), more.begin(), more.end()); return out; };
    // The recorded play, daily, resume and next draw nothing, so the empty screen after them shows
    // that the UI closes its own layer. Buttons that lead to another screen, such as chapters or
    // settings, log only their sound, because the UI handles them without an action. Menu does go
    // out as an action, and the screen comes from the callback above.
    std::vector<Case> const cases {
        { menu, "resume", "", then({ "act resume" }), "" },
        { menu, "play", "0", then({ "act play 0" }), "" },
        { menu, "daily", "", then({ "act daily" }), "" },
        { menu, "chapters", "", click, "chapters" },
        { menu, "how", "", click, "how" },
        { menu, "settings", "", click, "settings" },
        { [](SurfaceGameUi& ui) { ui.showChapters(); }, "chapter", "0", click, "chapter" },
        { [](SurfaceGameUi& ui) { ui.showChapters(); }, "menu", "", then({ "act menu" }), "menu" },
        { [](SurfaceGameUi& ui) { ui.showChapter(0); }, "play", "0", then({ "act play 0" }), "" },
        { [](SurfaceGameUi& ui) { ui.showChapter(0); }, "chapters", "", click, "chapters" },
        { hud, "hint", "", then({ "act hint" }), "" },
        { hud, "hint-word", "", then({ "act hintWord" }), "" },
        { hud, "shuffle", "", then({ "act shuffle" }), "" },
        { hud, "jar", "", then({ "act jar" }), "" },
        { hud, "pause", "", click, "pause" },
        { results, "next", "", then({ "act next" }), "" },
        { results, "chapters", "", click, "chapters" },
    };
    for (auto const& [show, action, argument, heard, screenAfter] : cases) {
        SCOPED_TRACE(action + " " + argument);
        // A new UI for each case, so the screen and log of one case cannot carry over to the next.
        Ui ui;
        show(*ui.ui);
        ui.log.clear();
        // Browsers let sound start only from a user's gesture, so each accepted press has to
        // unlock the engine once. The count is taken here because showing the screen is not what
        // is measured.
        int unlocks = ui.sound.unlocks;
        ASSERT_TRUE(ui.surface.pressAction(action, argument));
        EXPECT_EQ(ui.heard(), heard);
        EXPECT_EQ(ui.sound.unlocks, unlocks + 1);
        EXPECT_EQ(ui.screen(), screenAfter);
        EXPECT_EQ(ui.surface.hidden("screen"), screenAfter.empty());
    }
}

TEST(SurfaceGameUi, DisabledButtonsAndPlainPlacesDoNothing)
{
    Ui ui;
    // Opens the levels up to index 45, so chapter 2 has open and locked buttons side by side.
    ui.save.level = 45;
    ui.ui->showChapter(2);
    ui.log.clear();
    int unlocks = ui.sound.unlocks;
    // True means that the surface found a button and passed the press on. The UI then ignores it,
    // as the empty log below shows.
    EXPECT_TRUE(ui.surface.pressAction("play", "46"));   // locked: level 47
    // The press lands on a child of the button and has to find its way up to the element with the
    // action, where the lock counts just the same.
    EXPECT_TRUE(ui.surface.press(ui.surface.withAction("play", "59")->children.front().get()));   // its number, inside it
    // False: there is no action on the heading or around it, so nothing is sent.
    EXPECT_FALSE(ui.surface.press(ui.surface.withClass("heading").front()));
    EXPECT_FALSE(ui.surface.press(ui.surface.byId("screen")));
    ui.ui->showChapters();
    EXPECT_TRUE(ui.surface.pressAction("chapter", "3"));   // locked: needs level 60
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    EXPECT_FALSE(ui.surface.press(ui.surface.byId("hud-title")));
    EXPECT_TRUE(ui.heard().empty());
    // An ignored press does not unlock the sound either.
    EXPECT_EQ(ui.sound.unlocks, unlocks);
    EXPECT_EQ(ui.screen(), "");

    // Presses the page should never send are refused as quietly: unknown actions, arguments past the frontier.
    ui.ui->onPress({ "launch", "", false, 1 });
    // These go straight to onPress(), past the surface, so the UI's own checks must refuse them:
    // 299 lies beyond the frontier at 45, \"1x\" starts with a digit but is no number, \"volume\"
    // is no setting, and chapter 14 starts at level 280.
    ui.ui->onPress({ "play", "299", false, 1 });
    ui.ui->onPress({ "play", "1x", false, 1 });
    ui.ui->onPress({ "toggle", "volume", false, 1 });
    ui.ui->onPress({ "chapter", "14", false, 1 });
    EXPECT_TRUE(ui.heard().empty());
}

TEST(SurfaceGameUi, TogglesFlipPersistAndRedraw)
{
    Ui ui;
    ui.ui->showSettings();
    ui.log.clear();
    ui.surface.pressAction("toggle", "music");
    EXPECT_FALSE(ui.save.settings.music);
    EXPECT_TRUE(ui.save.settings.sound);
    // One flip stores the settings once, after the sound of the press.
    EXPECT_EQ(ui.heard(), (std::vector<std::string> { "sound ui", "act persist" }));
    // The button is looked up again for each check, because the redraw replaces the nodes and a
    // pointer from before would be stale.
    EXPECT_EQ(ui.surface.withAction("toggle", "music")->attribute("aria-checked"), "false");
    EXPECT_FALSE(ui.surface.withAction("toggle", "music")->hasClass("on"));
    // Sound goes off and music comes back on, which shows that the toggles work in both directions
    // and leave each other alone.
    ui.surface.pressAction("toggle", "sound");
    ui.surface.pressAction("toggle", "music");
    EXPECT_FALSE(ui.save.settings.sound);
    EXPECT_TRUE(ui.save.settings.music);
    EXPECT_TRUE(ui.surface.withAction("toggle", "music")->hasClass("on"));
}

TEST(SurfaceGameUi, ResetTakesTwoSeparatePresses)
{
    // Sets three fields away from their defaults, so that a reset which did not happen, or only in
    // part, can be seen.
    auto played = [](SaveRecord& save) {
        save.level = 30;
        save.coins = 5;
        save.settings.music = false;
    };
    {
        Ui ui;
        played(ui.save);
        ui.ui->showSettings();
        ui.log.clear();
        ui.surface.pressAction("reset");
        EXPECT_EQ(ui.surface.withAction("reset")->textContent(), "Tap again to erase everything");
        EXPECT_TRUE(ui.ui->state().resetArmed);
        EXPECT_EQ(ui.heard(), std::vector<std::string> { "sound ui" }) << "arming changes nothing else";
        EXPECT_EQ(ui.save.level, 30);
        ui.surface.pressAction("reset");
        // Compares the whole record with a new one, the settings included.
        EXPECT_EQ(ui.save, SaveRecord {});
        // The erased record is stored before the menu shows. Each of the two presses sounds, but
        // only the second acts.
        EXPECT_EQ(ui.heard(), (std::vector<std::string> { "sound ui", "sound ui", "act persist", "act menu" }));
        EXPECT_EQ(ui.screen(), "menu");
    }
    {
        // A toggle in between redraws the settings and disarms: the next press arms again.
        Ui ui;
        played(ui.save);
        ui.ui->showSettings();
        ui.surface.pressAction("reset");
        ui.surface.pressAction("toggle", "music");
        // Without this, a press made much later could erase the progress when the user had long
        // stopped thinking of the reset.
        EXPECT_FALSE(ui.ui->state().resetArmed);
        EXPECT_EQ(ui.surface.withAction("reset")->textContent(), "Reset progress");
        // The button is back to its first state, so this press arms and the level stays.
        ui.surface.pressAction("reset");
        EXPECT_EQ(ui.save.level, 30);
        EXPECT_TRUE(ui.ui->state().resetArmed);
    }
    {
        // A double click arms and nothing more; only a press of its own erases.
        Ui ui;
        played(ui.save);
        ui.ui->showSettings();
        ui.surface.pressAction("reset", "", 1);
        // The last argument is the press's place in a quick series. The first press arms; the
        // second and third belong to the same series and are not taken as a confirmation.
        ui.surface.pressAction("reset", "", 2);
        ui.surface.pressAction("reset", "", 3);
        EXPECT_EQ(ui.save.level, 30);
        EXPECT_EQ(ui.screen(), "settings");
        // A count of 1 marks a new press. That it erases shows that the reset had stayed armed
        // through the repeats.
        ui.surface.pressAction("reset", "", 1);
        EXPECT_EQ(ui.save.level, 0);
    }
    {
        // Leaving the settings and coming back starts over, too.
        Ui ui;
        played(ui.save);
        ui.ui->showSettings();
        ui.surface.pressAction("reset");
        // Only the screen changes here, yet the armed state must not wait in the settings for the
        // next visit.
        ui.ui->showMenu("");
        ui.surface.pressAction("settings");
        ui.surface.pressAction("reset");
        EXPECT_EQ(ui.save.level, 30);
    }
}

TEST(SurfaceGameUi, PauseLiesOverTheHudAndHasThreeWaysOut)
{
    struct Case { std::string action; std::string screen; std::vector<std::string> heard; };
    // Only the way to the menu calls an action. Close and chapters stay within the UI and just
    // sound, which is why their lists hold one entry.
    for (auto const& [action, screen, heard] : { Case { "close", "", { "sound ui" } },
             Case { "chapters", "chapters", { "sound ui" } }, Case { "menu", "menu", { "sound ui", "act menu" } } }) {
        SCOPED_TRACE(action);
        Ui ui;
        ui.ui->showHud("Level 1", "Meadow · 1/20");
        ui.surface.pressAction("pause");
        EXPECT_EQ(ui.screen(), "pause");
        EXPECT_FALSE(ui.ui->overlayHidden());
        // Pause leaves the HUD up beneath it, unlike the results, which hide it.
        EXPECT_TRUE(ui.ui->state().hudShown);
        EXPECT_TRUE(ui.surface.byId("screen")->hasClass("dialog-backdrop"));
        ui.log.clear();
        ui.surface.pressAction(action);
        EXPECT_EQ(ui.screen(), screen);
        EXPECT_EQ(ui.heard(), heard);
        // The overlay counts as hidden exactly when no screen has a name, so the two ways of
        // asking must agree for each way out.
        EXPECT_EQ(ui.ui->overlayHidden(), screen.empty());
    }
}

// Every screen is modal for the keyboard while it is up, and gives the focus back when it closes; each
// screen that follows another over the board hides whether the board behind it shows its puzzle.
TEST(SurfaceGameUi, ScreensHoldTheKeyboardFocusUntilTheyClose)
{
    Ui ui;
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    // The set holds the ids of the layers that keep the focus inside; the HUD alone must not add
    // one.
    EXPECT_TRUE(ui.surface.trapped.empty());
    ui.surface.pressAction("pause");
    EXPECT_EQ(ui.surface.trapped, std::set<std::string> { "screen" });
    // Pause is a dialog with the board still behind it, while the chapter list opened from it
    // replaces the view.
    EXPECT_FALSE(ui.ui->screenHidesBoard());
    ui.surface.pressAction("chapters");
    // Going from one screen to the next keeps a single trap on the same layer, so one close is
    // enough to release it.
    EXPECT_EQ(ui.surface.trapped, std::set<std::string> { "screen" });
    EXPECT_TRUE(ui.ui->screenHidesBoard());
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    EXPECT_TRUE(ui.surface.trapped.empty());
    EXPECT_FALSE(ui.ui->screenHidesBoard());
    // The focus goes back only after the layer is hidden, so it can land on what was behind it.
    auto calls = ui.surface.calls;
    // Both searches run from the end of the log, to find the calls of the last close and not of an
    // earlier one.
    auto hiddenAt = std::find(calls.rbegin(), calls.rend(), "setClass screen hidden on");
    auto releasedAt = std::find(calls.rbegin(), calls.rend(), "releaseFocus screen");
    ASSERT_NE(releasedAt, calls.rend());
    // These are reverse iterators: the smaller one lies nearer the end, so \"less\" means that the
    // focus was released after the layer was hidden.
    EXPECT_LT(releasedAt, hiddenAt);
}

// The board decides from the screen shown whether to show its puzzle, and its frame loop rests
// until told: screens opened and closed by the screens' own buttons tell it too.
TEST(SurfaceGameUi, EveryScreenShownOrClosedIsTold)
{
    Ui ui;
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    // Taken after showHud(), so that whatever this first call reported is not counted below.
    int const before = ui.screenChanges;
    ui.surface.pressAction("pause");
    EXPECT_EQ(ui.screenChanges, before + 1);
    // A screen that replaces another is told once, not once for the closing and once for the
    // opening.
    ui.surface.pressAction("chapters");
    EXPECT_EQ(ui.screenChanges, before + 2);
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    // Here the change is the closing: showHud() takes the screen away.
    EXPECT_EQ(ui.screenChanges, before + 3);
}

TEST(SurfaceGameUi, TheHudUnderAScreenTakesNoPresses)
{
    Ui ui;
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    ui.ui->showPause();
    // Showing the HUD and the pause screen is only preparation; the log should hold nothing but
    // what the presses cause.
    ui.log.clear();
    // A keyboard user can still reach the buttons under the dialog; buying a hint there must not work.
    ui.surface.press(ui.surface.byId("hud-hint"));
    ui.surface.press(ui.surface.byId("hud-shuffle"));
    // Not even the button's sound: the press is refused before it is treated as one.
    EXPECT_TRUE(ui.heard().empty());
    ui.surface.pressAction("close");
    ui.surface.press(ui.surface.byId("hud-hint"));
    // Two sounds, for close and for the hint, and one act: the same button works again as soon as
    // the dialog is gone.
    EXPECT_EQ(ui.heard(), (std::vector<std::string> { "sound ui", "sound ui", "act hint" }));
}

TEST(SurfaceGameUi, ScreensSetTheirBackdropAndTheHud)
{
    Ui ui;
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    EXPECT_EQ(ui.surface.textOf("hud-title"), "Level 1");
    EXPECT_EQ(ui.surface.textOf("hud-subtitle"), "Meadow · 1/20");
    EXPECT_FALSE(ui.surface.hidden("hud"));
    ui.ui->showChapters();
    EXPECT_FALSE(ui.surface.hidden("hud")) << "the chapter list leaves the HUD as it is";
    // The chapter list has neither backdrop class. The two classes belong to the menu and to the
    // dialogs.
    EXPECT_FALSE(ui.surface.byId("screen")->hasClass("menu-backdrop"));
    EXPECT_FALSE(ui.surface.byId("screen")->hasClass("dialog-backdrop"));
    ui.ui->showResults({ false, 0, 3, 0, 10, {} });
    // The results take the HUD away although their backdrop is the same as that of pause.
    EXPECT_TRUE(ui.surface.hidden("hud"));
    EXPECT_TRUE(ui.surface.byId("screen")->hasClass("dialog-backdrop"));
    ui.ui->showMenu("");
    EXPECT_TRUE(ui.surface.byId("screen")->hasClass("menu-backdrop"));
    // All screens share one layer element, so showing one must also remove the class the previous
    // one left there.
    EXPECT_FALSE(ui.surface.byId("screen")->hasClass("dialog-backdrop"));
    ui.ui->showHud("Daily puzzle", "7 words");
    EXPECT_TRUE(ui.surface.hidden("screen"));
    EXPECT_TRUE(ui.surface.byId("screen")->children.empty()) << "a closed layer is emptied";
}

TEST(SurfaceGameUi, TheMenuKnowsTodayAndTakesTheMetaBar)
{
    Ui ui;
    ui.meta.menuBar = R"(<div id="meta-bar"></div>)";
    // The menu compares the stored day of the last daily puzzle with today's from the clock, so
    // equal days mean done.
    ui.save.daily.last = ui.time.today();
    ui.save.words = 1234567;
    ui.ui->showMenu("");
    EXPECT_NE(ui.surface.byId("meta-bar"), nullptr);
    EXPECT_EQ(ui.surface.withAction("daily")->textContent(), "Daily puzzleDone today ✓");
    // The UI puts the separators into the count itself before it passes it to the menu.
    EXPECT_NE(ui.surface.withClass("stats").front()->textContent().find("1,234,567 words"), std::string::npos);
    // One day on, the stored day no longer matches. The streak is still 0 in this save, so the
    // line returns to the general text.
    ui.time.jumpDays(1);
    ui.ui->showMenu("");
    EXPECT_EQ(ui.surface.withAction("daily")->textContent(), "Daily puzzleNew every day");
}

// Coins from a reward claimed in the meta panel reach the pills on show without a rebuild.
TEST(SurfaceGameUi, CoinsFromOutsideARunSetThePillsOnShow)
{
    Ui ui;
    ui.save.coins = 100;
    ui.ui->showMenu("");
    ASSERT_EQ(ui.surface.textOf(screenCoinsId), "100");
    // Showing the menu writes its html; clearing the calls leaves only those of showCoins() for
    // the check below.
    ui.surface.calls.clear();
    ui.ui->showCoins(150);
    EXPECT_EQ(ui.surface.textOf(screenCoinsId), "150");
    // Replacing the screen's html would throw away its nodes, and the focus with them, just to
    // change a number.
    EXPECT_TRUE(std::none_of(ui.surface.calls.begin(), ui.surface.calls.end(),
        [](std::string const& call) { return call.rfind("setHtml", 0) == 0; }));
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    ui.ui->showCoins(175);
    // The same call also reaches the HUD's own purse, here with no screen open.
    EXPECT_EQ(ui.surface.textOf("hud-coins"), "175");
}

TEST(SurfaceGameUi, TheHudWritesOnlyWhatChanged)
{
    Ui ui;
    Dictionary dictionary;
    PuzzleRun run(*level(0), dictionary);
    // Counts the writes of the coins text and of style variables. In this HUD a full refresh makes
    // one of each.
    auto writes = [&ui] {
        return std::count_if(ui.surface.calls.begin(), ui.surface.calls.end(), [](std::string const& call) {
            return call.rfind("setText hud-coins", 0) == 0 || call.rfind("setVariable", 0) == 0;
        });
    };
    ui.save.coins = 35;
    ui.save.jar = 7;
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    ui.ui->updateHud(run);
    EXPECT_EQ(ui.surface.textOf("hud-coins"), "35");
    EXPECT_EQ(ui.surface.textOf("hud-jar-label"), "7/10");
    // 7 of 10 bonus words fill the jar to 0.7.
    EXPECT_EQ(ui.surface.byId("hud-jar-fill")->variables["--fill"], "0.7");
    // The key joins coins, jar and words left. updateHud() compares it with the last one, and an
    // equal key skips the writing.
    EXPECT_EQ(ui.ui->state().lastHud, "35|7|3");
    auto before = writes();
    ui.ui->updateHud(run);
    EXPECT_EQ(writes(), before) << "nothing changed, nothing written";
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    // The empty key matches no real state, so the next update is sure to write.
    EXPECT_EQ(ui.ui->state().lastHud, "");
    ui.ui->updateHud(run);
    // Two more: the coins text and the jar's fill, although their values are the same as before.
    EXPECT_EQ(writes(), before + 2) << "showHud forgets what the HUD showed";
    (void)run.tryWord("top");
    // Coins and jar are as they were; only the count of words left has gone from 3 to 2, and that
    // alone must refresh the HUD.
    ui.ui->updateHud(run);
    EXPECT_EQ(ui.ui->state().lastHud, "35|7|2") << "a word found changes the words left";
}

TEST(SurfaceGameUi, HintsTheCoinsDoNotCoverAreDimmedYetPressable)
{
    struct Case { std::int64_t coins; bool letterPoor; bool wordPoor; };
    // The prices are 20 for a letter and 50 for a word. 19 and 20, and 49 and 50, stand on either
    // side of each limit: coins that match the price exactly are enough.
    for (auto const& [coins, letterPoor, wordPoor] : { Case { 0, true, true }, Case { 19, true, true }, Case { 20, false, true },
             Case { 35, false, true }, Case { 49, false, true }, Case { 50, false, false } }) {
        SCOPED_TRACE(coins);
        Ui ui;
        Dictionary dictionary;
        PuzzleRun run(*level(0), dictionary);
        ui.save.coins = coins;
        ui.ui->showHud("Level 1", "Meadow · 1/20");
        ui.ui->updateHud(run);
        EXPECT_EQ(ui.surface.byId("hud-hint")->hasClass("poor"), letterPoor);
        EXPECT_EQ(ui.surface.byId("hud-hint-word")->hasClass("poor"), wordPoor);
        ui.log.clear();
        // Pressed at each amount, even at 0 coins: the dimmed button still passes its action on,
        // and refusing is left to whoever handles it, who can then say why.
        ui.surface.pressAction("hint-word");
        EXPECT_EQ(ui.heard(), (std::vector<std::string> { "sound ui", "act hintWord" }));
    }
}

TEST(SurfaceGameUi, TheJarPointIsTheJarButtonsCentre)
{
    Ui ui;
    // The numbers are left, top, width and height, so the centre is 8 + 62 / 2 = 39 and 650 + 60 /
    // 2 = 680.
    ui.surface.rects["hud-jar"] = { 8, 650, 62, 60 };
    EXPECT_EQ(ui.ui->jarPoint(), (Point { 39, 680 }));
}

TEST(SurfaceGameUi, ToastsShowTwoAtMostAndLeaveOnTime)
{
    Ui ui;
    // Marks toasts that are fading, since they stay in the tree until their time is up and would
    // otherwise look the same as the others.
    auto toasts = [&ui] {
        std::vector<std::string> out;
        for (Node* node : ui.surface.withClass("toast"))
            out.push_back(node->textContent() + (node->hasClass("leaving") ? " (leaving)" : ""));
        return out;
    };
    ui.ui->toast("one");
    ui.time.advance(1000);
    ui.ui->toast("two <b>");
    EXPECT_EQ(toasts(), (std::vector<std::string> { "one", "two <b>" }));
    // The clock stands at 1799 ms, one short of the first toast's fading; the second was shown at
    // 1000 ms and has its own time.
    ui.time.advance(799);
    EXPECT_EQ(toasts(), (std::vector<std::string> { "one", "two <b>" }));
    ui.time.advance(1);   // 1.8 s after the first
    EXPECT_EQ(toasts(), (std::vector<std::string> { "one (leaving)", "two <b>" }));
    ui.time.advance(499);
    EXPECT_EQ(toasts().size(), 2u);
    ui.time.advance(1);   // 2.3 s
    // The fade lasts 500 ms, from 1800 to 2300 ms. The text with the tag in it still reads as
    // plain text.
    EXPECT_EQ(toasts(), (std::vector<std::string> { "two <b>" }));

    // The second toast is still up, so this makes two and the next one is a third, which has to
    // push out the oldest without a fade.
    ui.ui->toast("three");
    ui.ui->toast("four");
    EXPECT_EQ(toasts(), (std::vector<std::string> { "three", "four" })) << "the third removed the oldest at once";
    // Long enough for the timers of each toast to run out, including those of the one removed
    // early, which must not disturb the rest.
    ui.time.advance(5000);
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(ui.surface.byId("toasts")->children.empty());
}

TEST(SurfaceGameUi, TheSplashFadesThenGoes)
{
    Ui ui;
    ui.ui->fadeSplash();
    // Fading only sets the class; the node has to stay until removeSplash(), or there would be
    // nothing left to fade.
    EXPECT_TRUE(ui.surface.byId("splash")->hasClass("fading"));
    ui.ui->removeSplash();
    EXPECT_EQ(ui.surface.byId("splash"), nullptr);
    ui.ui->removeSplash();   // twice is harmless
}

TEST(SurfaceGameUi, PressShuffleSoundsLikeTheButton)
{
    Ui ui;
    // Works without a button on show, so a shuffle asked for in another way sounds and acts just
    // as a press does.
    ui.ui->pressShuffle();
    EXPECT_EQ(ui.heard(), (std::vector<std::string> { "sound ui", "act shuffle" }));
}


TEST(SurfaceGameUi, TheResultsListThePuzzlesWordsEachOpeningItsMeaning)
{
    Ui ui;
    // Placing the text does not deliver it: the loader gets it only with deliver() below, so the
    // card can be seen open before its content is there.
    ui.assets.texts["meanings.txt"] = "lexorb-meanings 2\npot\tna round vessel\n\npot\t0\n";
    ui.ui->showResults({ false, 0, 3, 1, 10, { "top", "pot", "opt", "<dais>" } });
    auto chips = ui.surface.withClass("word-chip");
    // The chips follow the order of the list, so index 1 is \"pot\". The size is asserted before
    // the list is indexed.
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_EQ(chips.back()->textContent(), "<dais>");   // a word stays text

    ui.surface.press(chips[1]);
    EXPECT_TRUE(ui.ui->meaningOpen());
    EXPECT_EQ(ui.screen(), "results");   // the card lies over the results, which stay
    // The answer comes after the card has opened and has to fill the card that is already up.
    ui.assets.deliver();
    EXPECT_EQ(ui.surface.textOf("meaning-word"), "pot");
    // The card knows the word's place in the list it was opened from: \"pot\" is the second of
    // four.
    EXPECT_NE(ui.surface.textOf("meaning-card").find("2 of 4"), std::string::npos);
    // Suppressed says that the card has used the key, so it must not also act on the screen
    // beneath.
    EXPECT_EQ(ui.ui->meaningKey("Escape"), KeyOutcome::Suppressed);
    EXPECT_FALSE(ui.ui->meaningOpen());

    // Only a listed word opens a card, whatever a press claims.
    ui.ui->onPress({ "meaning", "anything" });
    EXPECT_FALSE(ui.ui->meaningOpen());
}

TEST(SurfaceGameUi, HowToPlayOpensTheLicenceTheMeaningsCameWith)
{
    Ui ui;
    // The lines with # at the top are the licence. Its lines were broken to a width: they are
    // joined again with a space, except after a hyphen, so \"MERCHANT-\" and \"ABILITY\" become
    // one word. A # alone separates two paragraphs.
    ui.assets.texts["meanings.txt"] = "lexorb-meanings 2\n# WordNet 3.0 Copyright 2006 by Princeton\n# University. MERCHANT-\n# ABILITY\n#\n"
                                      "# <b>AS IS</b>\npot\tna round vessel\n\npot\t0\n";
    ui.ui->showHow();
    ASSERT_TRUE(ui.surface.pressAction("licence"));
    EXPECT_TRUE(ui.ui->meaningOpen());
    EXPECT_EQ(ui.screen(), "how");
    // The card opens at once with a waiting text, since the file has not arrived yet.
    EXPECT_EQ(ui.surface.textOf("meaning-body"), "Looking it up…");
    ui.assets.deliver();
    EXPECT_EQ(ui.surface.textOf("meaning-word"), "WordNet licence");
    auto paragraphs = ui.surface.byId("meaning-body")->all([](Node const& node) { return node.tag == "p"; });
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0]->textContent(), "WordNet 3.0 Copyright 2006 by Princeton University. MERCHANT-ABILITY");   // flowed again
    EXPECT_EQ(paragraphs[1]->textContent(), "<b>AS IS</b>");   // text, never markup
    // The licence is not part of a word list. The arrow is still taken, so it does not reach the
    // screen below, but the card stays as it is.
    EXPECT_EQ(ui.ui->meaningKey("ArrowRight"), KeyOutcome::Suppressed);   // nothing to step to
    EXPECT_EQ(ui.surface.textOf("meaning-word"), "WordNet licence");
    EXPECT_EQ(ui.ui->meaningKey("Escape"), KeyOutcome::Suppressed);
    EXPECT_FALSE(ui.ui->meaningOpen());
}

// Each screen opens with the focus on its first thing to do, and Escape (or a back gesture, which the
// page turns into it) takes its own way back; the menu and the results have none and let the key be.
TEST(SurfaceGameUi, EveryScreenFocusesItsFirstControlAndStepsBackAsItsBackButtonDoes)
{
    // \"focused\" is the id that has the focus on opening, \"back\" whether a step back is
    // possible, and \"after\" the screen that then shows.
    struct Case { std::string name; std::function<void(SurfaceGameUi&)> show; std::string focused; bool back; std::string after; };
    // With the frontier at 22, the open level lies in chapter 1, so the chapter list focuses that
    // card and chapter 1 its open level. Chapter 0 is solved throughout and has no next level to
    // point to, so its focus goes to the back button. Pause goes back to the bare board, hence the
    // empty name.
    for (auto const& [name, show, focused, back, after] : std::vector<Case> {
             { "menu", [](SurfaceGameUi& ui) { ui.showMenu(""); }, "menu-start", false, "menu" },
             { "chapters", [](SurfaceGameUi& ui) { ui.showChapters(); }, "chapter-card-1", true, "menu" },
             { "chapter", [](SurfaceGameUi& ui) { ui.showChapter(1); }, "level-next", true, "chapters" },
             { "chapter", [](SurfaceGameUi& ui) { ui.showChapter(0); }, "screen-back", true, "chapters" },
             { "how", [](SurfaceGameUi& ui) { ui.showHow(); }, "screen-back", true, "menu" },
             { "settings", [](SurfaceGameUi& ui) { ui.showSettings(); }, "screen-back", true, "menu" },
             { "pause", [](SurfaceGameUi& ui) { ui.showHud("Level 23", "Forest · 3/20"); ui.showPause(); }, "pause-resume", true, "" },
             { "results", [](SurfaceGameUi& ui) { ui.showResults({ false, 22, 4, 0, 0, {} }); }, "results-next", false, "results" } }) {
        SCOPED_TRACE(name + " focusing " + focused);
        Ui ui;
        ui.save.level = 22;   // the frontier lies in the second chapter
        show(*ui.ui);
        EXPECT_EQ(ui.surface.focused, focused);
        // The surface records an id when asked to focus it, so this makes sure that the element
        // exists on the screen.
        ASSERT_NE(ui.surface.byId(focused), nullptr);
        EXPECT_TRUE(ui.surface.focusInside("screen"));
        // Where goBack() has nowhere to go, the gesture must not be held, or the user could not
        // leave the page with it.
        EXPECT_EQ(ui.surface.backHeld, back) << "a back gesture stays in the game";
        ui.log.clear();
        // The result tells the caller whether the step was taken; false leaves the key to others,
        // and the screen stays as it was.
        EXPECT_EQ(ui.ui->goBack(), back);
        EXPECT_EQ(ui.screen(), after);
        EXPECT_EQ(ui.heard().empty(), !back) << "a step back sounds like its button";
    }
}

// The card and the meta panel hold the back gesture over screens that let it go, and give it back to
// what lies under them once they close; under a puzzle the hold stays.
TEST(SurfaceGameUi, TheMeaningCardAndTheMetaPanelHoldTheBackGestureWhileOpen)
{
    struct Case { std::string name; std::function<void(SurfaceGameUi&)> show; bool heldUnder; };
    // The results and the menu let the gesture go, the bare puzzle holds it. Both kinds are
    // needed: over the first the hold must be dropped again on closing, over the last it must
    // remain.
    for (auto const& [name, show, heldUnder] : std::vector<Case> {
             { "results", [](SurfaceGameUi& ui) { ui.showResults({ false, 0, 3, 1, 10, { "top", "pot", "opt" } }); }, false },
             { "menu", [](SurfaceGameUi& ui) { ui.showMenu(""); }, false },
             { "puzzle", [](SurfaceGameUi& ui) { ui.showHud("Level 1", "Meadow · 1/20"); ui.close(); }, true } }) {
        SCOPED_TRACE(name);
        Ui ui;
        ui.assets.texts["meanings.txt"] = "lexorb-meanings 2\npot\tna round vessel\n\npot\t0\n";
        show(*ui.ui);
        // Asserted first, as the later checks mean nothing if the state under the card is not the
        // expected one.
        ASSERT_EQ(ui.surface.backHeld, heldUnder);

        ui.ui->showMeaning("pot", { "top", "pot", "opt" });
        EXPECT_TRUE(ui.surface.backHeld) << "the card is open";
        // The meaning text is not delivered in this test: opening and closing the card set the
        // hold whether or not its content has arrived.
        EXPECT_EQ(ui.ui->meaningKey("Escape"), KeyOutcome::Suppressed);
        EXPECT_EQ(ui.surface.backHeld, heldUnder) << "closed by Escape";
        ui.ui->showMeaning("pot", { "top", "pot", "opt" });
        // The second way out goes through a press on the card's own button and has to give the
        // hold back just as the key does.
        ASSERT_TRUE(ui.surface.press(ui.surface.byId(MeaningCard::closeId)));
        EXPECT_EQ(ui.surface.backHeld, heldUnder) << "closed by its button";

        // The panel opens and closes outside the screens: the game says when.
        ui.meta.panelUp = true;
        // The fake panel only changes a flag and tells no one, so the hold is worked out again
        // when this call asks the meta layer.
        ui.ui->refreshBackHold();
        EXPECT_TRUE(ui.surface.backHeld) << "the panel is open";
        ui.meta.panelUp = false;
        ui.ui->refreshBackHold();
        // The refresh returns to what the screen beneath needs, not simply to \"off\": with the
        // puzzle case the hold stays.
        EXPECT_EQ(ui.surface.backHeld, heldUnder) << "the panel closed";
    }
}

TEST(SurfaceGameUi, TheHudIsFocusedOnlyWhileItShowsAndOneOfItsButtonsHasTheFocus)
{
    Ui ui;
    // The recording surface lets a hidden element take the focus, which makes it possible to check
    // that focus alone is not enough.
    ui.surface.focus("hud-hint");
    EXPECT_FALSE(ui.ui->hudFocused()) << "hidden";
    ui.ui->showHud("Level 1", "Meadow · 1/20");
    // The focus has not moved since; showing the HUD is what turns the answer around.
    EXPECT_TRUE(ui.ui->hudFocused());
    ui.surface.focus("hud");
    EXPECT_FALSE(ui.ui->hudFocused()) << "the layer itself is no button";
    ui.surface.focus("screen");
    // The screen layer lies outside the HUD, so focus there does not count even though the HUD is
    // showing.
    EXPECT_FALSE(ui.ui->hudFocused());
}
}
}
