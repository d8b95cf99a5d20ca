// The real controller with the real GameUi on a recording surface: from the menu through a level to
// its results and on, the Continue button across a restart, pause and keys, toasts of the controller.
#include "game/core/SpokenRun.h"
#include "game/ui/SurfaceGameUi.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/RecordingUiSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace lexorb {
namespace {

using testing::Node;

// Runs the whole game headless and plays it as a user would. Game hands the headless base a
// factory that builds the real SurfaceGameUi on a recording surface; the tests then press buttons,
// type letters and advance fake time, and read the results back from the surface, the run and the
// save. The stored memory outlives a restart, while the surface and the UI are built anew, so
// whatever shows after restart() came through storage. The factory has to be in place before the
// base boots.
struct Game : testing::HeadlessGame {
    explicit Game(std::string const& storedRecord = "")
    {
        // The record is written before boot(), so the first start already finds it. An empty
        // string writes nothing, and the game starts as for a new player, with the 100 coins the
        // first test reads.
        if (!storedRecord.empty())
            (void)memory.write(saveRecordKey, storedRecord);
        boot();
        loadWords();
    }
    void boot()
    {
        controller.reset();   // the old program lets go of its surface first
        // The assignment destroys the previous surface, so a Node pointer taken before a restart
        // must not be used after it. The call log starts empty again too.
        surface = std::make_unique<testing::RecordingUiSurface>();
        // The lambda dereferences surface, sound and meta when it runs, not here, so it picks up
        // the surface just made.
        makeUi = [this](SaveRecord& save, UiActions actions) {
            auto made = std::make_unique<SurfaceGameUi>(save, std::move(actions),
                UiServices { *surface, *sound, time.timers(), time.clock(), *meta, { "https://maker.example", "Studio" } });
            // Ownership leaves with the return value; this plain pointer is kept because the tests
            // need state() of the concrete class.
            screens = made.get();
            return made;
        };
        // The qualifier matters: a bare boot() would call this function again without end. It
        // comes last because the base needs makeUi set.
        HeadlessGame::boot();
    }
    void restart() { boot(); }
    // An empty name means that no screen lies over the board.
    std::string screen() const { return screens->state().screen; }
    // A toast that is fading out still counts, since its node keeps the class until it is removed.
    std::vector<std::string> toasts()
    {
        std::vector<std::string> out;
        for (Node* node : surface->withClass("toast"))
            out.push_back(node->textContent());
        return out;
    }

    std::unique_ptr<testing::RecordingUiSurface> surface;
    SurfaceGameUi* screens { nullptr };
};

TEST(PlayThrough, FromTheMenuToTheResultsAndTheNextLevel)
{
    Game game;
    EXPECT_EQ(game.screen(), "menu");
    // textContent joins nested texts without a space, so the button's label and its chapter line
    // run together here. The argument \"0\" is the zero-based index of level 1.
    EXPECT_EQ(game.surface->withAction("play", "0")->textContent(), "Play level 1Meadow");
    // By 1300 ms the splash carries its fading class, and 500 ms later its node is gone from the
    // tree, not just hidden.
    game.time.advance(1300);
    EXPECT_TRUE(game.surface->byId("splash")->hasClass("fading"));
    game.time.advance(500);
    EXPECT_EQ(game.surface->byId("splash"), nullptr);

    game.surface->pressAction("play", "0");
    EXPECT_EQ(game.screen(), "");
    EXPECT_FALSE(game.surface->hidden("hud"));
    EXPECT_EQ(game.surface->textOf("hud-title"), "Level 1");
    EXPECT_EQ(game.surface->textOf("hud-subtitle"), "Meadow · 1/20");
    EXPECT_EQ(game.surface->textOf("hud-coins"), "100");
    game.time.advance(600);
    // Comparing the full list also proves that the tip is the one toast up at this moment.
    EXPECT_EQ(game.toasts(), std::vector<std::string> { "Swipe across the letters to make a word." });

    game.solve();
    EXPECT_TRUE(game.game().ended());
    // The results wait 1300 ms after the win. Stopping at 1299 and then adding 1 pins the delay to
    // the millisecond.
    game.time.advance(1299);
    EXPECT_EQ(game.screen(), "");
    game.time.advance(1);
    EXPECT_EQ(game.screen(), "results");
    EXPECT_TRUE(game.surface->hidden("hud"));
    auto values = game.surface->withClass("stat-value");
    // The tiles hold words, bonus words and coins in that order; the size is asserted first
    // because the indexes below would otherwise read past the end.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0]->textContent(), "3");
    EXPECT_EQ(values[2]->textContent(), "+10");

    // A double click on Next: the first starts level 2 and closes the results; the second finds no Next.
    ASSERT_TRUE(game.surface->pressAction("next"));
    EXPECT_EQ(game.surface->withAction("next"), nullptr);
    // currentLevel() counts from zero, so 1 is the level the HUD calls 2.
    EXPECT_EQ(game.game().currentLevel(), 1);
    EXPECT_EQ(game.surface->textOf("hud-title"), "Level 2");
    // The 100 starting coins plus the 10 won.
    EXPECT_EQ(game.surface->textOf("hud-coins"), "110");
}

TEST(PlayThrough, KeysWaitWhileThePauseScreenShows)
{
    Game game;
    game.surface->pressAction("play", "0");
    game.surface->pressAction("pause");
    // The same word is typed twice, under the pause screen and after it closes. As it counts the
    // second time, only the screen can have kept it out the first time.
    game.type("top");
    EXPECT_EQ(game.run().found().size(), 0u);
    game.surface->pressAction("close");
    game.type("top");
    EXPECT_EQ(game.run().found().size(), 1u);
}

TEST(PlayThrough, ThePauseMenuStoresTheRunAndContinueBringsItBack)
{
    Game game;
    game.surface->pressAction("play", "0");
    game.type("top");
    game.surface->pressAction("pause");
    game.surface->pressAction("menu");
    EXPECT_EQ(game.screen(), "menu");
    EXPECT_TRUE(game.surface->hidden("hud"));

    // Only the stored memory carries over, so the word found before must have been written when
    // the pause menu was left.
    game.restart();
    Node* resume = game.surface->withAction("resume");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->textContent(), "ContinueLevel 1 · 1 words found");
    // With a run to continue, the play button steps back to a plain level name.
    EXPECT_EQ(game.surface->withAction("play", "0")->textContent(), "Level 1");
    game.surface->press(resume);
    EXPECT_EQ(game.run().found().size(), 1u);
    EXPECT_EQ(game.screen(), "");
}

TEST(PlayThrough, AHintTheCoinsDoNotCoverShowsItsToast)
{
    // One coin short of the 20 a letter costs, the closest miss there is.
    Game game(R"({"coins":19})");
    game.surface->pressAction("play", "0");
    game.surface->pressAction("hint");
    EXPECT_EQ(game.toasts(), std::vector<std::string> { "A letter costs 20 coins. Find bonus words to fill the jar." });
    EXPECT_TRUE(game.surface->byId("hud-hint")->hasClass("poor"));
    // A refused hint takes no coins.
    EXPECT_EQ(game.save().coins, 19);
}

TEST(PlayThrough, TheResetErasesTheStoredRecord)
{
    // Level, coins and music all differ from a new record's values (0, 100 and on), so each check
    // below would notice a field that survived.
    Game game(R"({"level":30,"coins":500,"settings":{"sound":true,"music":false}})");
    game.surface->pressAction("settings");
    game.surface->pressAction("reset");
    // The first press only arms the reset; this second one erases.
    game.surface->pressAction("reset");
    EXPECT_EQ(game.screen(), "menu");
    EXPECT_EQ(game.save().level, 0);
    // Starting again shows that the erased state reached storage and was not just changed in the
    // running program.
    game.restart();
    EXPECT_EQ(game.save().coins, 100);
    EXPECT_TRUE(game.save().settings.music);
    EXPECT_EQ(game.surface->withAction("play", "0")->textContent(), "Play level 1Meadow");
}

TEST(PlayThrough, AllLevelsSolvedEndsAtTheMenu)
{
    // Index 299 is the last of the 300 levels, so solving it leaves no next level to offer.
    Game game(R"({"level":299})");
    game.surface->pressAction("play", "299");
    game.solve();
    game.time.advance(1300);
    EXPECT_EQ(game.surface->withAction("next"), nullptr);
    game.surface->pressAction("menu");
    EXPECT_EQ(game.surface->withClass("all-done").size(), 1u);
}


// The board's text and the live region across runs as a screen-reader user meets them: each slot by
// its number with the letters known so far, the wheel, the word, the purse; each move heard once.
TEST(PlayThrough, TheBoardReadsAsTextAndEveryMoveIsHeardOnce)
{
    struct Case {
        std::string name;
        std::string stored;
        // The steps start the level themselves, because the restored case enters through Continue
        // and not through the play button.
        std::function<void(Game&)> steps;
        std::vector<std::string> slots;
        std::vector<std::string> heard;   // what the live region said since the level started
    };
    auto play = [](Game& game) { game.surface->pressAction("play", "0"); };
    // In level 1, TOP lies across and shares its T with the end of OPT and its P with the start of
    // POT. So finding TOP alone gives \"blank, blank, T\" and \"P, blank, blank\". In the restored
    // case the shown cells 2,2 to 2,4 are POT's column, and 2,2 is also TOP's last letter, hence
    // \"blank, blank, P\". Restoring announces nothing, as no move was made.
    std::vector<Case> const cases {
        { "fresh", "", play,
            { "1 down, 3 letters: blank, blank, blank", "2 across, 3 letters: blank, blank, blank", "3 down, 3 letters: blank, blank, blank" }, {} },
        { "half found", "", [&](Game& game) { play(game); game.type("top"); game.type("top"); game.type("to"); game.type("pto"); },
            { "1 down, 3 letters: blank, blank, T", "2 across, 3 letters: T, O, P, found", "3 down, 3 letters: P, blank, blank" },
            { "TOP, 2 words left", "TOP, already found", "TO, too short", "PTO, not a word" } },
        { "hinted", "", [&](Game& game) { play(game); game.type("top"); game.surface->pressAction("hint"); game.surface->pressAction("hint"); },
            { "1 down, 3 letters: blank, blank, T", "2 across, 3 letters: T, O, P, found", "3 down, 3 letters: P, O, T, found" },
            { "TOP, 2 words left", "letter O in 3 down", "letter T in 3 down, POT found, 1 word left" } },
        { "restored", R"({"run":{"daily":"","level":0,"snap":{"found":["pot"],"bonus":[],"shown":["2,2","2,3","2,4"]},"letters":"pto"}})",
            [](Game& game) { game.surface->pressAction("resume"); },
            { "1 down, 3 letters: blank, blank, blank", "2 across, 3 letters: blank, blank, P", "3 down, 3 letters: P, O, T, found" }, {} },
        { "won", "", [&](Game& game) { play(game); game.type("top"); game.type("pot"); game.type("opt"); },
            { "1 down, 3 letters: O, P, T, found", "2 across, 3 letters: T, O, P, found", "3 down, 3 letters: P, O, T, found" },
            { "TOP, 2 words left", "POT, 1 word left", "OPT, all words found. Level 1 solved! +10 coins" } },
    };
    for (auto const& [name, stored, steps, slots, heard] : cases) {
        SCOPED_TRACE(name);
        Game game(stored);
        steps(game);
        std::vector<std::string> items;
        for (auto const& item : game.surface->byId("board-slots")->children)
            items.push_back(item->textContent());
        EXPECT_EQ(items, slots);
        // Compared with the run's own letters and not a fixed text, so the check holds whatever
        // order the wheel has.
        EXPECT_EQ(game.surface->textOf("board-wheel"), spelledOut(game.run().letters()));
        EXPECT_EQ(game.surface->textOf("board-word"), "Word: none yet");
        // The log reaches back to the boot, so an empty expectation also proves that the menu
        // announced nothing. The 17 cut off is the length of \"setText announce \" with its last
        // space.
        std::vector<std::string> said;
        for (std::string const& call : game.surface->calls)
            if (call.starts_with("setText announce "))
                said.push_back(call.substr(17));
        EXPECT_EQ(said, heard);
    }
}

TEST(PlayThrough, TheBoardTextFollowsTheWordTheWheelAndThePurse)
{
    Game game;
    game.surface->pressAction("play", "0");
    EXPECT_EQ(game.surface->textOf("board-purse"), "100 coins to spend on hints. Bonus jar: 0 of 10 bonus words; a full jar pays 30 coins.");
    // Single keys without Enter leave the word unfinished, which is the state the word line has to
    // show.
    game.game().key("t");
    game.game().key("o");
    EXPECT_EQ(game.surface->textOf("board-word"), "Word: T, O");
    game.game().key("Backspace");
    EXPECT_EQ(game.surface->textOf("board-word"), "Word: T");
    // A copy, because the shuffle rewrites the text it is compared with. The shuffle also drops
    // the unfinished T.
    std::string before = game.surface->textOf("board-wheel");
    game.surface->pressAction("shuffle");
    EXPECT_NE(game.surface->textOf("board-wheel"), before);
    EXPECT_EQ(game.surface->textOf("board-word"), "Word: none yet");
    EXPECT_EQ(game.surface->calls.back(), "setText announce Letters shuffled: " + game.surface->textOf("board-wheel"));
    game.surface->pressAction("hint");
    // A letter hint takes 20 of the 100 coins; nine characters cover \"80 coins \" with its space.
    EXPECT_EQ(game.surface->textOf("board-purse").substr(0, 9), "80 coins ");
    // The coins in the HUD are read with their unit.
    EXPECT_EQ(game.surface->byId("hud-coins")->parent->textContent(), "80 coins");
    // Nothing changed, nothing written: the text is no per-frame cost.
    auto writes = std::count(game.surface->calls.begin(), game.surface->calls.end(), "patchHtml board-text ");
    // Enter with no word begun, then 100 ms of running time: neither may write the board text
    // again.
    game.game().key("Enter");
    game.time.advance(100);
    EXPECT_EQ(std::count(game.surface->calls.begin(), game.surface->calls.end(), "patchHtml board-text "), writes);
}

TEST(PlayThrough, AFullJarAndAToastAreEachHeardOnce)
{
    // With 9 in the jar, one bonus word fills it to 10 and brings the payout into play.
    Game game(R"({"level":5,"cleared":5,"jar":9})");
    game.surface->pressAction("play", "5");   // "aerl"
    game.type("lear");
    // The repeat gets its own answer and does not count towards the jar.
    game.type("lear");
    game.time.advance(700);
    std::vector<std::string> said;
    for (std::string const& call : game.surface->calls)
        if (call.starts_with("setText announce "))
            said.push_back(call.substr(17));
    // The payout is heard last although the first LEAR filled the jar: it follows after a delay,
    // which the 700 ms above cover.
    EXPECT_EQ(said, (std::vector<std::string> { "LEAR, bonus word, jar 10 of 10", "Already in the jar", "Bonus jar full! +30 coins" }));
}
}
}
