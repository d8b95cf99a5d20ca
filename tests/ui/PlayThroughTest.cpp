// The real controller with the real GameUi on a recording surface: from the menu through a level to
// its results and on, the Continue button across a restart, pause and keys, toasts of the controller.
#include "game/ui/SurfaceGameUi.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/RecordingUiSurface.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

using testing::Node;

// Runs the controller over a real SurfaceGameUi. makeUi is set again on every boot, so each start
// builds its ui on the surface of that start. The fixture owns `surface`, while `screens` only
// points into the ui last made and must not be used once the next boot() has begun.
struct Game : testing::HeadlessGame {
    explicit Game(std::string const& storedRecord = "")
    {
        // The record has to be in memory before boot(), because the tests expect the very first
        // menu to reflect it.
        if (!storedRecord.empty())
            (void)memory.write(saveRecordKey, storedRecord);
        boot();
        loadWords();
    }
    void boot()
    {
        controller.reset();   // the old program lets go of its surface first
        // A new surface stands for a freshly loaded page: whatever a test finds after restart()
        // was drawn by the new program, and Node pointers taken before it are dead.
        surface = std::make_unique<testing::RecordingUiSurface>();
        makeUi = [this](SaveRecord& save, UiActions actions) {
            auto made = std::make_unique<SurfaceGameUi>(save, std::move(actions),
                UiServices { *surface, *sound, time.timers(), time.clock(), *meta, { "https://maker.example", "Studio" } });
            // Taken before the return, because `made` gives its pointer away there.
            screens = made.get();
            return made;
        };
        HeadlessGame::boot();
    }
    void restart() { boot(); }
    std::string screen() const { return screens->state().screen; }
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
    EXPECT_EQ(game.surface->withAction("play", "0")->textContent(), "Play level 1Meadow");
    // The splash is already fading 1300 ms after the start and is gone 500 ms later, at 1800 ms.
    game.time.advance(1300);
    EXPECT_TRUE(game.surface->byId("splash")->hasClass("fading"));
    game.time.advance(500);
    EXPECT_EQ(game.surface->byId("splash"), nullptr);

    // Actions carry the zero-based level index, so "0" starts what the HUD calls Level 1.
    game.surface->pressAction("play", "0");
    EXPECT_EQ(game.screen(), "");
    EXPECT_FALSE(game.surface->hidden("hud"));
    EXPECT_EQ(game.surface->textOf("hud-title"), "Level 1");
    EXPECT_EQ(game.surface->textOf("hud-subtitle"), "Meadow · 1/20");
    EXPECT_EQ(game.surface->textOf("hud-coins"), "100");
    game.time.advance(600);
    EXPECT_EQ(game.toasts(), std::vector<std::string> { "Swipe across the letters to make a word." });

    game.solve();
    EXPECT_TRUE(game.game().ended());
    // The last word stays on the board for 1300 ms before the results cover it. Stepping 1299 ms
    // and then 1 ms pins that delay exactly.
    game.time.advance(1299);
    EXPECT_EQ(game.screen(), "");
    game.time.advance(1);
    EXPECT_EQ(game.screen(), "results");
    EXPECT_TRUE(game.surface->hidden("hud"));
    auto values = game.surface->withClass("stat-value");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0]->textContent(), "3");
    EXPECT_EQ(values[2]->textContent(), "+10");

    // A double click on Next: the first starts level 2 and closes the results; the second finds no Next.
    ASSERT_TRUE(game.surface->pressAction("next"));
    EXPECT_EQ(game.surface->withAction("next"), nullptr);
    EXPECT_EQ(game.game().currentLevel(), 1);
    EXPECT_EQ(game.surface->textOf("hud-title"), "Level 2");
    // The 100 coins of the start plus the 10 the results announced.
    EXPECT_EQ(game.surface->textOf("hud-coins"), "110");
}

TEST(PlayThrough, KeysWaitWhileThePauseScreenShows)
{
    Game game;
    game.surface->pressAction("play", "0");
    game.surface->pressAction("pause");
    game.type("top");
    // The same word is typed with the pause screen up and again after closing it, so the open
    // screen alone explains the 0 here and the 1 below.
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

    // Controller, ui and surface are all built anew, so the found word can only come back through
    // the record in memory.
    game.restart();
    Node* resume = game.surface->withAction("resume");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->textContent(), "ContinueLevel 1 · 1 words found");
    EXPECT_EQ(game.surface->withAction("play", "0")->textContent(), "Level 1");
    game.surface->press(resume);
    EXPECT_EQ(game.run().found().size(), 1u);
    EXPECT_EQ(game.screen(), "");
}

TEST(PlayThrough, AHintTheCoinsDoNotCoverShowsItsToast)
{
    // One coin short of the 20 a letter costs. The refused hint must leave the 19 untouched.
    Game game(R"({"coins":19})");
    game.surface->pressAction("play", "0");
    game.surface->pressAction("hint");
    EXPECT_EQ(game.toasts(), std::vector<std::string> { "A letter costs 20 coins. Find bonus words to fill the jar." });
    EXPECT_TRUE(game.surface->byId("hud-hint")->hasClass("poor"));
    EXPECT_EQ(game.save().coins, 19);
}

TEST(PlayThrough, TheResetErasesTheStoredRecord)
{
    // Level, coins and music all differ from what a new player gets, so each check below would
    // notice a value that survived the reset.
    Game game(R"({"level":30,"coins":500,"settings":{"sound":true,"music":false}})");
    game.surface->pressAction("settings");
    game.surface->pressAction("reset");
    // The first press only arms the button; this second one erases.
    game.surface->pressAction("reset");
    EXPECT_EQ(game.screen(), "menu");
    EXPECT_EQ(game.save().level, 0);
    // Booting again reads the stored record, which shows that the reset reached the storage and
    // not just the save in use.
    game.restart();
    EXPECT_EQ(game.save().coins, 100);
    EXPECT_TRUE(game.save().settings.music);
    EXPECT_EQ(game.surface->withAction("play", "0")->textContent(), "Play level 1Meadow");
}

TEST(PlayThrough, AllLevelsSolvedEndsAtTheMenu)
{
    // Index 299 is the last of the 300 levels. Solving it leaves no level to go on to, so the
    // results offer no Next.
    Game game(R"({"level":299})");
    game.surface->pressAction("play", "299");
    game.solve();
    game.time.advance(1300);
    EXPECT_EQ(game.surface->withAction("next"), nullptr);
    game.surface->pressAction("menu");
    EXPECT_EQ(game.surface->withClass("all-done").size(), 1u);
}

}
}
