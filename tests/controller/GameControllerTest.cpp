// The game controller end to end without a picture: start-up, moves and their effects, coins,
// hints, the jar, wins and rewards, the streak, the stored run across restarts, input rules.
#include "tests/support/HeadlessGame.h"

#include "game/core/Catalogue.h"

#include <gtest/gtest.h>

#include <limits>

namespace lexorb {
namespace {

using testing::HeadlessGame;
using testing::StoreFault;

constexpr int levelOneIndex = 0;
// The index counts from 0 while the HUD counts from 1, so index 5 is shown as Level 6.
constexpr int levelSixIndex = 5;   // "aerl": real, ear, earl, are, era

// A game booted with the word list loaded and a record laid into the store beforehand.
struct Game : HeadlessGame {
    // The record has to be in the store before boot, because that is when it is read. Without one
    // the game starts from its defaults, among them the 100 coins that later sums build on.
    explicit Game(std::string const& storedRecord = "", std::string const& today = "2026-03-09")
        : HeadlessGame(today)
    {
        if (!storedRecord.empty())
            (void)memory.write(saveRecordKey, storedRecord);
        boot();
        loadWords();
    }
};

TEST(GameController, StartsUpInOrder)
{
    Game game;
    // The whole log is compared, so an extra call or two calls swapped fail the test. The sound
    // settings go out before anything else, and the board is laid out before it is given its
    // scenery.
    EXPECT_EQ(game.log.texts(), (std::vector<std::string> {
        "sound setSound on", "sound setMusic on", "meta init", "board layout 1100x800 z1.00",
        "board setRun none Meadow", "sound stopMusic", "ui showMenu ", "services offlineWorker",
        "services hello lexorb" }));
    EXPECT_EQ(game.time.pendingFrames(), 1u);
    game.time.advance(2000);
    // The fade starts at 1300 ms, the splash goes 500 ms later, and the daily gift is checked 100
    // ms after that.
    EXPECT_EQ(game.log.timeOf("ui fadeSplash"), 1300);
    EXPECT_EQ(game.log.timeOf("ui removeSplash"), 1800);
    EXPECT_EQ(game.log.timeOf("meta autoDaily"), 1900);
    EXPECT_FALSE(game.game().debugMode());
    EXPECT_EQ(game.meta->options.game, "lexorb");
    ASSERT_EQ(game.meta->options.slots.size(), 2u);
    EXPECT_EQ(game.meta->options.slots[1].name, "Letter colors");
}

// The shell shows the splash from the page's first paint, so its time runs from the page's start
// (the frame clock's zero), not from the game's, however late the game starts.
TEST(GameController, TheSplashCountsItsTimeFromThePageStart)
{
    struct Case { std::int64_t startsAt; std::string query; std::int64_t fades; std::int64_t goes; };
    // The fade comes at 1300 ms or at the start, whichever is later: a start at 900 still fades at
    // 1300, one at 2400 fades at once and the splash goes at 2900. In debug mode there is no wait,
    // and removal follows after 50 ms.
    for (auto const& [startsAt, query, fades, goes] : { Case { 0, "", 1300, 1800 }, Case { 900, "", 1300, 1800 },
             Case { 1300, "", 1300, 1800 }, Case { 2400, "", 2400, 2900 }, Case { 900, "?debug", 900, 950 } }) {
        HeadlessGame game;
        game.window.query = query;
        game.time.advance(startsAt);
        game.boot();
        game.time.advance(4000);
        EXPECT_EQ(game.log.timeOf("ui fadeSplash"), fades) << "started at " << startsAt << query;
        EXPECT_EQ(game.log.timeOf("ui removeSplash"), goes) << "started at " << startsAt << query;
    }
}

TEST(GameController, DebugModeShortensTheSplash)
{
    struct Case { std::string query; std::string stored; bool debug; };
    // Either a debug query or a stored "1" turns the mode on; a stored "0" and an unrelated query
    // do not.
    for (auto const& [query, stored, debug] : { Case { "?debug", "", true }, Case { "", "1", true },
             Case { "?x=1", "0", false }, Case { "", "", false } }) {
        HeadlessGame game;
        game.window.query = query;
        if (!stored.empty())
            (void)game.memory.write("lexorb.debug", stored);
        game.boot();
        EXPECT_EQ(game.game().debugMode(), debug) << query << stored;
        // 60 ms covers the 50 ms of the short splash and is far too early for the usual one.
        game.time.advance(60);
        EXPECT_EQ(game.log.has("ui removeSplash"), debug);
    }
    HeadlessGame failing;
    (void)failing.memory.write("lexorb.debug", "1");
    // The flag is laid down first and reads fail afterwards, so the test proves that an unreadable
    // flag counts as off.
    failing.store.fault = StoreFault::Reads;
    failing.boot();
    EXPECT_FALSE(failing.game().debugMode());
}

TEST(GameController, TheDailyGiftWaitsWhileAPuzzleRuns)
{
    Game game;
    game.game().play(levelOneIndex);
    // This passes 1900 ms, when the gift check would have opened the panel on the menu.
    game.time.advance(2000);
    EXPECT_FALSE(game.log.has("meta autoDaily"));
}

TEST(GameController, StartShowsTheHudAndRefusesUnknownPuzzles)
{
    Game game;
    ASSERT_TRUE(game.game().start(levelSixIndex, ""));
    EXPECT_TRUE(game.log.has("ui showHud Level 6 | Meadow · 6/20"));
    EXPECT_TRUE(game.log.has("board setRun aerl Meadow"));
    EXPECT_EQ(game.board->jar, (Point { 40, 700 }));
    // None of the level's five crossword words is found yet.
    EXPECT_EQ(game.ui->hudLeft, 5);

    game.log.clear();
    // The table has 300 levels, so 299 is the last valid index and 300 is the first one past it.
    for (int outside : { -1, 300, 1000 })
        EXPECT_FALSE(game.game().start(outside, ""));
    EXPECT_FALSE(game.game().start(0, "not-a-day"));
    // The request is checked before anything is touched: no call is logged, and the running puzzle
    // below is still the old one.
    EXPECT_TRUE(game.log.texts().empty());
    EXPECT_EQ(game.game().currentLevel(), levelSixIndex);

    game.game().daily();
    EXPECT_TRUE(game.log.has("ui showHud Daily puzzle | 7 words"));
    EXPECT_EQ(game.game().currentDailyKey(), "2026-03-09");
    EXPECT_EQ(game.board->theme.name, "Aurora");
}

TEST(GameController, VerdictsHaveTheirEffects)
{
    Game game;
    game.game().play(levelSixIndex);
    game.log.clear();

    // The five swipes walk through the verdicts in turn: a new word, the same word again, a bonus
    // word, the same bonus word again, and a word that is in neither list.
    game.swipe("earl");
    game.swipe("earl");
    game.swipe("lear");
    game.swipe("lear");
    game.swipe("aler");   // on the wheel, not a word
    // The number after "sound letter" is the letter's place in the swipe, so each four letter word
    // counts from 0 to 3 before its verdict.
    EXPECT_EQ(game.log.texts(), (std::vector<std::string> {
        "sound letter 0", "sound letter 1", "sound letter 2", "sound letter 3",
        "board wordFound 4,0 4,1 4,2 4,3", "sound word",
        "sound letter 0", "sound letter 1", "sound letter 2", "sound letter 3",
        "board again 4,0 4,1 4,2 4,3", "board ack earl 0.6 #ffe48a", "sound tap",
        "sound letter 0", "sound letter 1", "sound letter 2", "sound letter 3",
        "board bonus lear", "board ack lear 0.6 #ffe48a", "sound bonus",
        "sound letter 0", "sound letter 1", "sound letter 2", "sound letter 3",
        "board ack lear 0.6 #ffe48a", "sound tap", "toast Already in the jar",
        "sound letter 0", "sound letter 1", "sound letter 2", "sound letter 3",
        "board nope aler", "sound nope" }));
    // "ear" was found with "earl" but only the submitted word counts.
    EXPECT_EQ(game.save().words, 1);
    // "lear" was swiped twice but adds to the total and the jar once.
    EXPECT_EQ(game.save().bonusTotal, 1);
    EXPECT_EQ(game.save().jar, 1);
    EXPECT_TRUE(game.board->path().empty());
}

TEST(GameController, BonusWordsNeedTheWordList)
{
    HeadlessGame game;
    game.boot();
    game.game().play(levelSixIndex);
    game.swipe("lear");
    // Until the list arrives a bonus word cannot be told from a wrong one, so it gets the same
    // refusal.
    EXPECT_TRUE(game.log.has("board nope lear"));
    // The list takes effect in the running puzzle, with no need to start it again.
    game.loadWords();
    game.swipe("lear");
    EXPECT_TRUE(game.log.has("board bonus lear"));
}

TEST(GameController, TheTenthBonusWordFillsTheJar)
{
    // Nine words are already in the jar, so one more fills it, empties it to 0 and pays 30 coins:
    // 5 + 30 = 35.
    Game game(R"({"coins":5,"jar":9})");
    game.game().play(levelSixIndex);
    game.log.clear();
    game.swipe("lear");
    EXPECT_EQ(game.save().jar, 0);
    EXPECT_EQ(game.save().coins, 35);   // at once
    EXPECT_FALSE(game.log.has("sound coin"));
    // The coins are booked at once but the sound and the message wait 700 ms; 699 and then 1 more
    // pin that exactly.
    game.time.advance(699);
    EXPECT_FALSE(game.log.has("toast Bonus jar full! +30 coins"));
    game.time.advance(1);
    EXPECT_TRUE(game.log.has("sound coin"));
    EXPECT_TRUE(game.log.has("toast Bonus jar full! +30 coins"));
}

TEST(GameController, HintsCostCoinsAtTheirPrices)
{
    struct Case { int coins; bool word; bool bought; int coinsAfter; std::string refusal; };
    // Each price is tried with one coin too few and with the exact amount, which must still buy
    // the hint and leave 0.
    Case cases[] = {
        { 19, false, false, 19, "toast A letter costs 20 coins. Find bonus words to fill the jar." },
        { 20, false, true, 0, "" },
        { 49, true, false, 49, "toast A word costs 50 coins. Find bonus words to fill the jar." },
        { 50, true, true, 0, "" },
    };
    for (auto const& [coins, word, bought, coinsAfter, refusal] : cases) {
        Game game(R"({"coins":)" + std::to_string(coins) + "}");
        game.game().play(levelSixIndex);
        game.log.clear();
        word ? game.game().hintWord() : game.game().hint();
        SCOPED_TRACE(std::to_string(coins) + (word ? " word" : " letter"));
        EXPECT_EQ(game.save().coins, coinsAfter);
        EXPECT_EQ(game.save().hints, bought ? 1 : 0);
        // A letter hint opens one cell. The word hint opens three here, a whole word of this
        // level.
        EXPECT_EQ(game.run().shown().size(), bought ? (word ? 3u : 1u) : 0u);
        if (!bought) {
            // A refused hint leaves the purse and the puzzle alone; the message and the sound are
            // its only effects.
            EXPECT_EQ(game.log.texts(), (std::vector<std::string> { refusal, "sound nope" }));
        }
    }
}

TEST(GameController, ALetterHintThatFinishesTwoWordsCountsBoth)
{
    // Level 1 with every cell shown but 0,2, which "top" and "opt" share.
    Game game(R"({"run":{"daily":"","level":0,"snap":{"found":[],"bonus":[],"shown":["0,0","0,1","1,2","2,2","2,3","2,4"]},"letters":"top"}})");
    game.game().resume();
    // The stored list of found words is empty, yet "pot" counts as found, because all three of its
    // cells, 2,2 to 2,4, are shown.
    EXPECT_EQ(game.run().found().items(), std::vector<std::string> { "pot" });
    game.log.clear();
    // Cell 0,2 is the only one still closed, so this hint must open it, and it completes "top"
    // downwards and "opt" across.
    game.game().hint();
    auto found = game.log.matching("board wordFound");
    EXPECT_EQ(found, (std::vector<std::string> { "board wordFound 0,2 1,2 2,2", "board wordFound 0,0 0,1 0,2" }));
    // The total rises for the two words the hint completed; "pot" was settled when the run was
    // resumed and is not counted here.
    EXPECT_EQ(game.save().words, 2);
    EXPECT_TRUE(game.game().ended());
}

TEST(GameController, WinningTheFrontierPaysAndOpensTheNextLevel)
{
    Game game;
    game.game().play(levelOneIndex);
    // Solving the level at the record's frontier moves the frontier from 0 to 1, pays 10 on top of
    // the starting 100, and clears the stored run.
    game.solve();
    EXPECT_TRUE(game.game().ended());
    EXPECT_EQ(game.save().level, 1);
    EXPECT_EQ(game.save().coins, 110);
    EXPECT_EQ(game.save().cleared, 1);
    EXPECT_FALSE(game.save().run);
    EXPECT_TRUE(game.log.has("meta points 6"));
    // The reward is written as part of the win, before the results appear, so leaving early does
    // not lose it.
    EXPECT_NE(game.storedText().find(R"("level":1,"coins":110)"), std::string::npos);

    game.time.advance(500);
    // The first stop came from the menu at start-up, and the second belongs to this win.
    EXPECT_EQ(game.log.matching("sound stopMusic").size(), 2u);
    EXPECT_TRUE(game.log.has("sound win"));
    // 500 + 800 puts the clock 1300 ms after the win, when the results are due.
    game.time.advance(800);
    ASSERT_TRUE(game.ui->results);
    // The results list the crossword words in their slots' order, each to open its meaning.
    EXPECT_EQ(*game.ui->results, (WinSummary { false, 0, 3, 0, 10, { "top", "pot", "opt" } }));

    // Moves after the win are ignored.
    game.log.clear();
    game.swipe("top");
    game.game().hint();
    game.game().shuffle();
    EXPECT_TRUE(game.log.texts().empty());

    // A replay of a cleared level pays nothing.
    game.game().play(levelOneIndex);
    game.solve();
    game.time.advance(1300);
    // The level lies behind the frontier now, so coins and level stay put while the count of
    // cleared puzzles still grows.
    EXPECT_EQ(game.save().coins, 110);
    EXPECT_EQ(game.save().level, 1);
    EXPECT_EQ(game.save().cleared, 2);
    EXPECT_EQ(game.ui->results->coins, 0);
}

TEST(GameController, TheLastLevelClosesTheTable)
{
    Game game(R"({"level":299})");
    game.game().play(299);
    game.solve();
    // The frontier may stand one past the last index, which marks the whole table as cleared.
    EXPECT_EQ(game.save().level, 300);
    game.game().next();
    // With no level 300 to go to, next stays on the last one.
    EXPECT_EQ(game.game().currentLevel(), 299);
    game.game().goToMenu();
    // The menu has to find a theme even though the frontier is no longer a valid index.
    EXPECT_EQ(game.board->theme.name, "Starlight");
}

TEST(GameController, NoResultsAfterThePlayerHasLeft)
{
    Game game;
    game.game().play(levelOneIndex);
    game.solve();
    // The results are still 300 ms away here, so leaving now tests that they do not appear over
    // the menu.
    game.time.advance(1000);
    game.game().goToMenu();
    game.time.advance(1000);
    EXPECT_FALSE(game.ui->results);

    game.game().play(levelOneIndex);
    game.solve();
    // A new puzzle must also hold back the results of the old one, although a puzzle is running
    // when their time comes.
    game.game().play(1);   // another puzzle before the results
    game.time.advance(2000);
    EXPECT_FALSE(game.ui->results);
}

TEST(GameController, DailyStreakFollowsTheLocalCalendar)
{
    Game game("", "2026-03-09");
    // Wins the puzzle of the current day and waits the 1300 ms until the results are in, so each
    // call leaves nothing pending.
    auto winToday = [&] {
        game.game().daily();
        game.solve();
        game.time.advance(1300);
    };
    winToday();
    EXPECT_EQ(game.save().daily.last, "2026-03-09");
    EXPECT_EQ(game.save().daily.streak, 1);
    // The first daily win of a day pays 50 on top of the starting 100.
    EXPECT_EQ(game.save().coins, 150);
    EXPECT_EQ(game.ui->results->coins, 50);
    EXPECT_TRUE(game.log.has("meta points 12"));

    winToday();   // again the same day: no pay, same streak, still cleared and points
    EXPECT_EQ(game.save().coins, 150);
    EXPECT_EQ(game.save().daily.streak, 1);
    EXPECT_EQ(game.save().daily.wins, 1);
    EXPECT_EQ(game.save().cleared, 2);
    EXPECT_EQ(game.log.matching("meta points 12").size(), 2u);

    // Wins on the days that follow each other extend the streak from 1 to 2 and then 3.
    game.time.jumpDays(1);
    winToday();
    game.time.jumpDays(1);
    winToday();
    EXPECT_EQ(game.save().daily.streak, 3);
    EXPECT_EQ(game.save().daily.best, 3);

    game.time.jumpDays(2);   // a missed day
    winToday();
    // A gap of one day starts the streak again at 1, counting the win just made, while the best
    // value keeps the 3.
    EXPECT_EQ(game.save().daily.streak, 1);
    EXPECT_EQ(game.save().daily.best, 3);
    // Four days were won; the second win on the first day is not among them.
    EXPECT_EQ(game.save().daily.wins, 4);
    EXPECT_EQ(game.save().daily.last, "2026-03-13");
}

TEST(GameController, ARestartKeepsProgressAndTheRun)
{
    Game game;
    game.game().play(levelSixIndex);
    game.swipe("earl");
    game.swipe("are");
    game.swipe("lear");
    game.game().shuffle();
    // The shuffled order is kept apart from the snapshot, so both are noted here to compare after
    // the restart.
    std::string letters = game.run().letters();
    auto snapshot = game.run().snapshot();
    game.game().goToMenu();
    EXPECT_EQ(game.log.matching("ui showMenu").back(), "ui showMenu Level 6 · 3 words found");

    game.restart();
    game.loadWords();
    // The menu line is built from the stored run alone, since no puzzle has been resumed yet.
    EXPECT_EQ(game.log.matching("ui showMenu").back(), "ui showMenu Level 6 · 3 words found");
    EXPECT_EQ(game.save().bonusTotal, 1);
    game.log.clear();
    game.game().resume();
    EXPECT_EQ(game.run().snapshot(), snapshot);
    EXPECT_EQ(game.run().letters(), letters);
    // Resuming shows the board each stored cell once, so the picture is rebuilt from the run
    // instead of being saved.
    EXPECT_EQ(game.log.matching("board cellShown").size(), snapshot.shown.size());
}

TEST(GameController, AStoredLetterOrderThatDoesNotFitIsIgnored)
{
    // The orders are too long, with a wrong letter, too short and empty. Each falls back to the
    // level's own "aerl", and the found word is kept, so a bad order does not cost the player the
    // run.
    for (std::string letters : { "aerll", "aerx", "ae", "" }) {
        Game game(R"({"run":{"daily":"","level":5,"snap":{"found":["era"],"bonus":[],"shown":[]},"letters":")" + letters + R"("}})");
        game.game().resume();
        EXPECT_EQ(game.run().letters(), "aerl") << letters;
        EXPECT_TRUE(game.run().found().contains("era"));
    }
}

TEST(GameController, StartingAnotherPuzzleDiscardsTheStoredRun)
{
    Game game;
    game.game().play(levelSixIndex);
    game.swipe("earl");
    ASSERT_TRUE(game.save().run);
    game.game().play(levelOneIndex);
    EXPECT_FALSE(game.save().run);   // in memory; the store still has it
    EXPECT_NE(game.storedText().find("earl"), std::string::npos);
    // Going to the menu writes the current run, and this is the moment the old one is replaced.
    game.game().goToMenu();
    ASSERT_TRUE(game.save().run);
    EXPECT_EQ(game.save().run->level, levelOneIndex);
}

TEST(GameController, YesterdaysDailyRunHasNoContinue)
{
    Game game("", "2026-03-09");
    game.game().daily();
    // One word is enough to have something worth continuing without finishing the puzzle.
    game.swipe(std::string(game.run().slots()[1].word));
    game.game().goToMenu();
    EXPECT_EQ(game.log.matching("ui showMenu").back(), "ui showMenu Daily puzzle · 1 words found");

    game.time.jumpDays(1);
    game.restart();
    // The run belongs to a day that is over, so the menu line after the restart has nothing to
    // offer.
    EXPECT_EQ(game.log.matching("ui showMenu").back(), "ui showMenu ");
    EXPECT_FALSE(game.save().run);
    EXPECT_NE(game.storedText().find("2026-03-09"), std::string::npos);   // dropped in memory only
}

TEST(GameController, SwipesBackTrackAndNeverRepeatALetter)
{
    Game game;
    game.game().play(levelSixIndex);   // a e r l
    auto& board = *game.board;
    Point a = board.letterPos(0), e = board.letterPos(1), r = board.letterPos(2);
    // The pointer's id is passed on for capture, so that the swipe keeps getting its moves outside
    // the canvas.
    game.game().pointerDown(a.x, a.y, 9);
    EXPECT_EQ(game.window.captured, 9);
    game.game().pointerMove(e.x, e.y);
    game.game().pointerMove(r.x, r.y);
    EXPECT_EQ(board.path(), (std::vector<int> { 0, 1, 2 }));
    game.game().pointerMove(e.x, e.y);   // back onto the second-to-last letter
    EXPECT_EQ(board.path(), (std::vector<int> { 0, 1 }));
    game.game().pointerMove(r.x, r.y);
    game.game().pointerMove(a.x, a.y);   // an earlier letter, not the second-to-last
    EXPECT_EQ(board.path(), (std::vector<int> { 0, 1, 2 }));
    game.game().pointerMove(500, 100);   // between letters
    EXPECT_EQ(board.pointer, (Point { 500, 100 }));
    EXPECT_EQ(board.path().size(), 3u);
    // The number is the last place of the path after each change: stepping back from r to e sounds
    // 1 again. The ignored move onto a makes no sound.
    EXPECT_EQ(game.log.matching("sound letter"), (std::vector<std::string> {
        "sound letter 0", "sound letter 1", "sound letter 2", "sound letter 1", "sound letter 2" }));
    game.game().pointerCancel();   // a cancel submits like a release
    EXPECT_TRUE(game.log.has("board nope aer"));
    EXPECT_TRUE(game.board->path().empty());
}

TEST(GameController, ATapSubmitsAShortWordAndStillWrites)
{
    Game game;
    game.game().play(levelSixIndex);
    game.log.clear();
    int writesBefore = game.store.writeCalls;
    // A single letter is too short to be judged, so there is no refusal sound or shake, but the
    // path is cleared and the record is still written.
    game.swipeIndices({ 2 });
    EXPECT_EQ(game.log.texts(), std::vector<std::string> { "sound letter 0" });
    EXPECT_TRUE(game.board->path().empty());
    EXPECT_GT(game.store.writeCalls, writesBefore);
    EXPECT_FALSE(game.board->pointer);

    game.game().pointerDown(5000, 5000, 1);   // off the wheel: no swipe starts
    game.game().pointerUp();
    // A press that starts no swipe leaves its release nothing to submit, so the log still holds
    // the one earlier sound.
    EXPECT_EQ(game.log.texts().size(), 1u);
}

TEST(GameController, TypingUsesTheFirstUnusedCopy)
{
    // A level whose wheel repeats a letter.
    int index = 0;
    // Sorting a copy brings equal letters side by side, so one look at neighbours finds a repeat.
    // The search takes the first such level and does not depend on a fixed index.
    while (index < levelCount()) {
        std::string l(level(index)->l);
        std::sort(l.begin(), l.end());
        if (std::adjacent_find(l.begin(), l.end()) != l.end())
            break;
        ++index;
    }
    // Without such a level the index would be past the end, so the test stops before it plays it.
    ASSERT_LT(index, levelCount());
    Game game;
    game.game().play(index);
    std::string letters = game.run().letters();
    char twice = 0;
    for (char c : letters)
        if (std::count(letters.begin(), letters.end(), c) >= 2)
            twice = c;
    game.log.clear();
    std::string key(1, twice);
    game.game().keyDown(key);
    // The same letter as a capital: for 'e' this gives 'E'. Typing ignores case, so it picks the
    // second copy.
    game.game().keyDown(std::string(1, static_cast<char>(twice - 'a' + 'A')));
    // This is a reference to the board's live path, so the later checks see each key's effect
    // without asking for it again.
    auto& path = game.board->path();
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0], static_cast<int>(letters.find(twice)));
    EXPECT_EQ(path[1], static_cast<int>(letters.find(twice, letters.find(twice) + 1)));
    // Only with exactly two copies is the third press sure to find none left; a letter present
    // three times would still fit.
    if (std::count(letters.begin(), letters.end(), twice) == 2) {
        game.game().keyDown(key);
        EXPECT_EQ(game.log.texts().back(), "sound nope");
    }
    game.game().keyDown("Backspace");
    EXPECT_EQ(path.size(), 1u);
    // Keys that are not letters leave the begun word as it was.
    game.game().keyDown("F5");
    game.game().keyDown("1");
    EXPECT_EQ(path.size(), 1u);
}

TEST(GameController, KeysPlayOnlyOnAnUncoveredBoard)
{
    Game game;
    game.game().play(levelSixIndex);
    game.type("earl");
    EXPECT_TRUE(game.run().found().contains("earl"));

    // Any screen name means the board is covered, and typing then must not reach the puzzle behind
    // it.
    game.ui->screen = "pause";
    game.type("are");
    EXPECT_FALSE(game.run().found().contains("are"));
    // Under a screen the space key is left to the platform, which may need it for the button in
    // focus.
    EXPECT_EQ(game.game().keyDown(" "), KeyOutcome::Default);
    EXPECT_TRUE(game.board->path().empty());

    game.ui->screen.clear();
    game.log.clear();
    EXPECT_EQ(game.game().keyDown(" "), KeyOutcome::Suppressed);
    // Space acts like the shuffle button, so the button sound comes before the shuffle.
    EXPECT_EQ(game.log.texts()[0], "ui button");
    EXPECT_TRUE(game.log.has("sound shuffle"));
}

TEST(GameController, TheJarListsTheRunsBonusWords)
{
    Game game;
    game.game().play(levelSixIndex);
    // With no bonus word yet the jar explains itself; after two it lists them in capitals, in the
    // order they were found.
    game.game().jar();
    game.swipe("lear");
    game.swipe("ale");
    game.game().jar();
    EXPECT_EQ(game.log.matching("toast"), (std::vector<std::string> {
        "toast Find extra words for the jar. 10 words = 30 coins.", "toast Bonus words here: LEAR, ALE" }));
}

TEST(GameController, TheFirstLevelTipComesOnlyBeforeAnyWin)
{
    Game game;
    game.game().play(levelOneIndex);
    // The tip is due 600 ms after the puzzle starts, so it is absent at 599 and there 1 ms later.
    game.time.advance(599);
    EXPECT_FALSE(game.log.has("toast Swipe across the letters to make a word."));
    game.time.advance(1);
    EXPECT_EQ(game.log.timeOf("toast Swipe across the letters to make a word."), 600);
    game.solve();
    game.log.clear();
    // It is the same first level, but the record has a win by now, and that is what holds the tip
    // back.
    game.game().play(levelOneIndex);
    game.time.advance(1000);
    EXPECT_FALSE(game.log.has("toast Swipe across the letters to make a word."));
}

TEST(GameController, AFailingStoreCostsNothingButTheStore)
{
    HeadlessGame game;
    (void)game.memory.write(saveRecordKey, R"({"coins":500})");
    // Set before boot, so that the very first read already fails and the 500 stored coins are not
    // seen.
    game.store.fault = StoreFault::ReadsAndWrites;
    game.boot();
    game.loadWords();
    EXPECT_EQ(game.save().coins, 100);   // the read failed: defaults
    game.game().play(levelOneIndex);
    game.solve();
    // Play goes on in memory without the store: the default 100 and the reward of 10.
    EXPECT_EQ(game.save().coins, 110);
    EXPECT_EQ(game.storedText(), R"({"coins":500})");   // the bad write left it alone
    game.store.fault = StoreFault::None;
    // The first write that works carries the whole record, with the win made in between: 110 + 5 =
    // 115.
    game.game().addCoins(5);
    EXPECT_NE(game.storedText().find(R"("coins":115)"), std::string::npos);
}

TEST(GameController, FramesAndResizes)
{
    Game game;
    game.time.advance(16);
    game.time.deliverFrame();
    game.time.advance(60'000);   // hidden for a minute
    game.time.deliverFrame();
    // A step is the elapsed time in seconds, held at 0.1, so a minute in the background does not
    // throw the animations forward by 60 seconds.
    EXPECT_EQ(game.board->steps, (std::vector<double> { 0.016, 0.1 }));
    EXPECT_EQ(game.time.pendingFrames(), 1u);

    struct Case { Size size; double ratio; Size backing; double scale; };
    // The pixel ratio is held between 1 and 2: 3 becomes 2, while 0 and a value that is not a
    // number become 1. Sizes round to whole pixels, so 360.5 × 1.5 = 540.75 gives 541.
    for (auto const& [size, ratio, backing, scale] : { Case { { 1100, 800 }, 3, { 2200, 1600 }, 2 },
             Case { { 360.5, 520 }, 1.5, { 541, 780 }, 1.5 }, Case { { 1, 1 }, 0, { 1, 1 }, 1 },
             Case { { 800, 600 }, std::numeric_limits<double>::quiet_NaN(), { 800, 600 }, 1 } }) {
        game.window.size = size;
        game.window.ratio = ratio;
        game.game().resize();
        // The scale is set while a frame is drawn, so it can only be checked after one was
        // delivered.
        game.time.deliverFrame();
        EXPECT_EQ(game.window.backingStore, backing);
        EXPECT_EQ(game.context.scale, (Point { scale, scale }));
    }
}

TEST(GameController, ASettledBoardLetsTheLoopRestAndItsFirstFrameBackMovesOneDisplayFrame)
{
    Game game;
    game.time.advance(20);
    game.time.deliverFrame();
    // The board now reports that nothing moves, and the frame below becomes the last one asked
    // for.
    game.board->still = true;
    game.time.advance(16);
    game.time.deliverFrame();
    EXPECT_EQ(game.time.pendingFrames(), 0u) << "the loop rests";

    // A minute later a press wakes it: what it starts moves on by one frame, not by the whole rest.
    game.time.advance(60'000);
    game.game().pointerDown(0, 0, 1);
    EXPECT_EQ(game.time.pendingFrames(), 1u);
    // A second wake-up while a frame is already pending must not ask for another, or the board
    // would be stepped twice for one display frame.
    game.game().pointerDown(0, 0, 1);
    EXPECT_EQ(game.time.pendingFrames(), 1u) << "one request however often it is woken";
    game.time.advance(5);
    game.time.deliverFrame();
    // The last step is 0.016 although the clock moved 60,005 ms since the frame before it: the
    // first frame after a rest takes a fixed step.
    EXPECT_EQ(game.board->steps, (std::vector<double> { 0.02, 0.016, 0.016 }));
    EXPECT_EQ(game.time.pendingFrames(), 0u);

    // While a swipe is held the loop runs on, however still the board; its release lets it rest.
    game.game().play(levelOneIndex);
    Point letter = game.board->letterPos(0);
    game.game().pointerDown(letter.x, letter.y, 1);
    for (int frame = 0; frame < 3; ++frame) {
        game.time.advance(16);
        game.time.deliverFrame();
        ASSERT_EQ(game.time.pendingFrames(), 1u);
    }
    // With the swipe over and the board still, the next frame is drawn and no further one is
    // requested.
    game.game().pointerUp();
    game.time.deliverFrame();
    EXPECT_EQ(game.time.pendingFrames(), 0u);
}

TEST(GameController, LooksRecolourTheBoard)
{
    auto look = [](std::string id, Palette palette, std::string slot) {
        CosmeticItem item;
        item.id = std::move(id);
        item.palette = std::move(palette);
        item.slot = std::move(slot);
        return item;
    };
    CosmeticItem paleLetters = look("letters-gold", { "#f2d27a", "#9a6a12", "#fff3c9", "#e0a030", "#ffe08a" }, "letters");
    CosmeticItem scenery = look("winter-scene", { "#203060", "#101830", "#c0d8ff", "#5070a0", "#ffffff" }, "scene");
    HeadlessGame game;
    // The look is handed over while the shop panel starts up, so the board must already have its
    // colours after boot.
    game.equipAtInit = { { "letters", paleLetters } };
    game.boot();
    // The tile face takes the palette's third colour; the accent below would take the first, but
    // that one is too pale here.
    EXPECT_EQ(game.board->face, "#fff3c9");
    game.game().play(levelOneIndex);
    EXPECT_EQ(game.board->theme.accent, "#9a6a12");   // a pale base gives way to the deep colour
    game.meta->options.apply("scene", scenery);
    // The sky runs from the palette's first colour to its third, while the chapter keeps its own
    // name.
    EXPECT_EQ(game.board->theme.sky, (std::array<std::string, 2> { "#203060", "#c0d8ff" }));
    EXPECT_EQ(game.board->theme.name, "Meadow");
    EXPECT_TRUE(game.board->run);   // recoloured without a restart
    // Taking a look off brings back the plain white face and the accent of the chapter, not that
    // of the scenery look.
    game.meta->options.apply("letters", std::nullopt);
    EXPECT_EQ(game.board->face, "#ffffff");
    EXPECT_EQ(game.board->theme.accent, "#3a8f4a");
}

TEST(GameController, HostCallbacks)
{
    Game game;
    game.meta->options.addCoins(25);
    EXPECT_EQ(game.save().coins, 125);
    EXPECT_NE(game.storedText().find(R"("coins":125)"), std::string::npos);
    EXPECT_EQ(game.ui->coinsShown, 125);   // the pill behind the panel follows at once
    game.meta->options.onClose();
    // One menu came from the start and one from closing the panel, which redraws the menu when no
    // puzzle runs.
    EXPECT_EQ(game.log.matching("ui showMenu").size(), 2u);
    game.game().play(levelOneIndex);
    int updates = game.ui->hudUpdates;
    game.meta->options.onClose();
    // Over a running puzzle the panel's closing refreshes the HUD once instead of opening the
    // menu.
    EXPECT_EQ(game.ui->hudUpdates, updates + 1);
}

TEST(GameController, PersistAppliesTheSoundSettings)
{
    Game game;
    game.game().play(levelOneIndex);
    game.log.clear();
    // The setting is changed straight in the record, as a settings screen would; nothing happens
    // until persist applies and writes it.
    game.save().settings.music = false;
    game.ui->actions.persist();
    EXPECT_EQ(game.log.texts(), (std::vector<std::string> { "sound setSound on", "sound setMusic off", "sound stopMusic" }));
    game.save().settings.music = true;
    game.ui->actions.persist();
    EXPECT_EQ(game.log.texts().back(), "sound startMusic");
    EXPECT_NE(game.storedText().find(R"("music":true)"), std::string::npos);
}

TEST(GameController, PathForSpellsOnTheCurrentWheel)
{
    Game game;
    // On the menu there is no wheel to spell on.
    EXPECT_FALSE(game.game().pathFor("top"));
    game.game().play(levelOneIndex);
    // The test board puts the letters of "top" at x 60, 160 and 260, so "pot" runs through them
    // backwards.
    EXPECT_EQ(game.game().pathFor("pot"), (std::vector<Point> { { 260, 600 }, { 160, 600 }, { 60, 600 } }));
    // The wheel has one o, and a letter cannot be used twice; "tox" fails because x is not on the
    // wheel.
    EXPECT_FALSE(game.game().pathFor("toop"));
    EXPECT_FALSE(game.game().pathFor("tox"));
}


// A key the game acts on is Suppressed, so that the platform never also presses the focused button
// (Enter on a focused hint button would buy a hint); keys it leaves alone keep their usual action.
TEST(GameController, KeysTheGameActsOnNeverDoTwoThings)
{
    Game game;
    game.game().play(levelSixIndex);   // "aerl"
    struct Case { std::string key; KeyOutcome uncovered; };
    // "z" is not on this wheel and is still claimed, since a letter key counts as typing whether
    // it fits or not.
    for (auto const& [key, uncovered] : { Case { "Enter", KeyOutcome::Suppressed }, Case { "Backspace", KeyOutcome::Suppressed },
             Case { " ", KeyOutcome::Suppressed }, Case { "e", KeyOutcome::Suppressed }, Case { "E", KeyOutcome::Suppressed },
             Case { "z", KeyOutcome::Suppressed }, Case { "Tab", KeyOutcome::Default },
             Case { "ArrowLeft", KeyOutcome::Default }, Case { "F5", KeyOutcome::Default }, Case { "1", KeyOutcome::Default } }) {
        game.ui->screen.clear();
        EXPECT_EQ(game.game().key(key), uncovered) << key;
        game.ui->screen = "pause";
        EXPECT_EQ(game.game().key(key), KeyOutcome::Default) << key << " under the pause screen";
    }
    // Enter with a typed word still submits it, and only that.
    game.ui->screen.clear();
    // Enter must not also buy a hint, so the purse is compared before and after the word.
    int coins = static_cast<int>(game.save().coins);
    for (char letter : std::string("earl"))
        game.game().key(std::string(1, letter));
    EXPECT_EQ(game.game().key("Enter"), KeyOutcome::Suppressed);
    EXPECT_TRUE(game.run().found().contains("earl"));
    EXPECT_EQ(game.save().coins, coins);
}

// A player without a pointer buys hints, pauses and leaves with Enter or Space on the focused HUD
// button, but only before a word is begun: with letters typed both keys stay the word's.
TEST(GameController, EnterAndSpacePressTheFocusedHudButtonOnlyBeforeAWordIsBegun)
{
    struct Case { std::string key; std::string typed; bool hudFocus; KeyOutcome outcome; bool shuffled; };
    // Only an empty word together with a focused button gives the key away. With "ea" typed, Enter
    // submits it and Space shuffles, which drops it; without the focus both keys stay with the
    // game.
    for (auto const& [key, typed, hudFocus, outcome, shuffled] : {
             Case { "Enter", "", true, KeyOutcome::Default, false }, Case { " ", "", true, KeyOutcome::Default, false },
             Case { "Enter", "ea", true, KeyOutcome::Suppressed, false }, Case { " ", "ea", true, KeyOutcome::Suppressed, true },
             Case { "Enter", "", false, KeyOutcome::Suppressed, false }, Case { " ", "", false, KeyOutcome::Suppressed, true } }) {
        SCOPED_TRACE(key + " after \"" + typed + "\"" + (hudFocus ? " on a HUD button" : ""));
        Game game;
        game.game().play(levelSixIndex);
        for (char letter : typed)
            game.game().key(std::string(1, letter));
        // The focus moves after the typing, as the letters have to arrive first for the word to
        // count as begun.
        game.ui->hudFocus = hudFocus;
        game.log.clear();
        EXPECT_EQ(game.game().key(key), outcome);
        EXPECT_EQ(game.log.has("sound shuffle"), shuffled);
        // A begun word is submitted or dropped; an unbegun one is left for the button.
        EXPECT_TRUE(game.board->path().empty());
    }
}

// Escape pauses a running puzzle, dropping the half-typed word, and steps back from the screens that
// have a way back; where there is none it is left to the platform.
TEST(GameController, EscapePausesThePuzzleAndStepsBackElsewhere)
{
    Game game;
    EXPECT_EQ(game.game().key("Escape"), KeyOutcome::Default);   // the menu: nowhere to go back to
    game.game().play(levelSixIndex);
    game.type("ea");
    // type has already submitted "ea", so this extra letter leaves a begun word for Escape to
    // drop.
    game.game().key("e");
    EXPECT_EQ(game.game().key("Escape"), KeyOutcome::Suppressed);
    EXPECT_EQ(game.ui->screen, "pause");
    EXPECT_TRUE(game.board->path().empty());
    // The second press takes the way back from the pause screen to the puzzle.
    EXPECT_EQ(game.game().key("Escape"), KeyOutcome::Suppressed);
    EXPECT_EQ(game.ui->screen, "");
    EXPECT_TRUE(game.log.has("ui goBack pause"));
    // A won puzzle waits for its results: Escape does not pause it.
    botSolve(game.run());
    // The words were solved directly in the run, so the controller has to be told to look at it
    // before it notices the win.
    game.game().after();
    EXPECT_EQ(game.game().key("Escape"), KeyOutcome::Default);
    EXPECT_NE(game.ui->screen, "pause");
}

// The chapter list, a chapter's levels, how to play and settings have no backdrop: while one of them
// lies over a running puzzle the board shows its scenery alone, and the puzzle comes back as it was.
TEST(GameController, ScreensWithoutABackdropHideTheRunningPuzzle)
{
    Game game;
    // The screen is looked at when a frame is drawn, so one frame has to pass before the board's
    // flag tells anything.
    auto hiddenUnder = [&](std::string const& screen) {
        game.ui->screen = screen;
        game.time.advance(16);
        game.time.deliverFrame();
        return game.board->runHidden;
    };
    EXPECT_FALSE(hiddenUnder("chapters"));   // no puzzle runs: nothing to hide
    game.game().play(levelSixIndex);
    game.type("earl");
    for (std::string screen : { "chapters", "chapter", "how", "settings" })
        EXPECT_TRUE(hiddenUnder(screen)) << screen;
    // The empty name is the open board; these screens leave the puzzle drawn behind them.
    for (std::string screen : { "", "pause", "results", "menu" })
        EXPECT_FALSE(hiddenUnder(screen)) << screen;
    EXPECT_TRUE(game.run().found().contains("earl"));
    EXPECT_TRUE(game.board->run);
}

// Counters stop at 2^53, the largest the record loads back: a win that would pass it pays up to it,
// and a restart still has it. Coins never go below 0, whatever is taken.
TEST(GameController, CountersStayWithinWhatTheRecordLoads)
{
    // Five below the top, so the reward of 10 would pass it by 5 and only half of it can be paid.
    std::int64_t const nearTheTop = largestCounter - 5;
    Game game(R"({"coins":)" + std::to_string(nearTheTop) + R"(,"words":)" + std::to_string(largestCounter) + "}");
    ASSERT_EQ(game.save().coins, nearTheTop);
    game.game().play(levelOneIndex);
    game.solve();
    EXPECT_EQ(game.save().coins, largestCounter);   // the frontier's 10 coins, held at the top
    EXPECT_EQ(game.save().words, largestCounter);
    game.restart();
    EXPECT_EQ(game.save().coins, largestCounter);
    EXPECT_EQ(game.save().words, largestCounter);
    // Reaching a limit does not hold up the rest of the win: the level still moves on.
    EXPECT_EQ(game.save().level, 1);

    struct Case { std::int64_t start; std::int64_t amount; std::int64_t after; };
    // The two extreme amounts check the arithmetic itself: 5 plus the largest 64-bit value would
    // overflow if it were added first and limited afterwards.
    for (auto const& [start, amount, after] : { Case { 100, -1000, 0 }, Case { 100, -100, 0 }, Case { 100, 25, 125 },
             Case { 5, std::numeric_limits<std::int64_t>::min(), 0 }, Case { 5, std::numeric_limits<std::int64_t>::max(), largestCounter } }) {
        game.save().coins = start;
        game.game().addCoins(amount);
        EXPECT_EQ(game.save().coins, after) << start << " + " << amount;
        // The restart reads the record back from the store, so the limited value must have been
        // written and must load unchanged.
        game.restart();
        EXPECT_EQ(game.save().coins, after) << start << " + " << amount << " after a restart";
    }
}

}
}
