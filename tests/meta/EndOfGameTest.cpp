// The results screens' additions: the challenge texts, the family game list and its daily rotation,
// the button and the row added once per screen inside the whole game, and where sharing and the
// games' buttons lead on each platform, over doubles of the clipboard, share sheet, opener and host.
#include "game/ui/SurfaceGameUi.h"
#include "meta/LiveMetaLayer.h"
#include "meta/challenge/EndMarkup.h"
#include "meta/challenge/EndOfGame.h"
#include "meta/panel/MetaPanel.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/FakeOutside.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/RecordingUiSurface.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

using testing::Node;

// Runs the additions to the results screen first as plain text, list and markup functions, then
// inside a whole headless game. There, winning a level draws the results, the meta layer's paint
// fills the marked slots, and pressing a button ends in a recorded copy, share, tab, navigation or
// host command. The fixture's fixed date, 2027-01-15, makes the daily choice of games predictable.
// Platform settings have to be changed before the game boots, while the doubles' answers can be
// changed at any time before a press.
std::vector<FamilyGame> elevenGames()
{
    std::vector<FamilyGame> games;
    for (std::string id : { "g0", "g1", "g2", "g3", "g4", "lexorb", "g5", "g6", "g7", "g8", "g9" })
        games.push_back({ id, "Title " + id, "" });
    return games;
}

// Reduces games to their ids in order, so that a failed rotation prints a short list instead of
// whole records.
std::vector<std::string> ids(std::vector<FamilyGame> const& games)
{
    std::vector<std::string> out;
    for (auto const& game : games)
        out.push_back(game.id);
    return out;
}

// "daily" in any letter case, anywhere in the screen's text, selects the daily sentence and the
// heading is then ignored. Otherwise the heading loses one closing "." or "!" at most: "Wow!!"
// keeps its first mark. An empty heading is not replaced, so its sentence starts with a space.
TEST(ChallengeText, DailyScreensAndHeadings)
{
    struct Case {
        char const* screenText;
        char const* heading;
        char const* expected;
    };
    Case const cases[] = {
        { "Daily puzzle solved!3 day streak", "Daily puzzle solved!", "I finished today's lexorb daily challenge. Can you beat me?" },
        { "Solved · come back for the DAILY one", "Solved!", "I finished today's lexorb daily challenge. Can you beat me?" },
        { "Well done!Level 2 · Meadow", "Well done!", "Well done in lexorb. Can you beat me?" },
        { "Splendid.", "Splendid.", "Splendid in lexorb. Can you beat me?" },
        { "Wow!!", "Wow!!", "Wow! in lexorb. Can you beat me?" },
        { "Level 7", "Level 7", "Level 7 in lexorb. Can you beat me?" },
        { "dail y", "", " in lexorb. Can you beat me?" },
    };
    for (Case const& c : cases)
        EXPECT_EQ(challengeText(c.screenText, c.heading, "lexorb"), c.expected) << c.screenText;
}

TEST(ChallengeText, MessageAndMessagingLink)
{
    std::string link = challengeLink("https://api.example", "lexorb");
    EXPECT_EQ(link, "https://api.example/lexorb/");
    std::string message = challengeMessage("Brilliant in lexorb. Can you beat me?", link);
    EXPECT_EQ(message, "Brilliant in lexorb. Can you beat me? https://api.example/lexorb/");
    EXPECT_EQ(messagingShareUrl(message),
        "https://wa.me/?text=Brilliant%20in%20lexorb.%20Can%20you%20beat%20me%3F%20https%3A%2F%2Fapi.example%2Flexorb%2F");
    // Encoding works on UTF-8 bytes, so the single letter é becomes two escapes, %C3%A9. Without
    // it, "&" or "#" in a message would cut the link's text parameter short.
    EXPECT_EQ(percentEncode("a&b=c#d é\n"), "a%26b%3Dc%23d%20%C3%A9%0A");
}

// This game is removed first; the date read as the number yyyymmdd, modulo the candidates left,
// gives the first index, and each further pick lies 3 places on, wrapping round. `count` limits
// the picks tried, not the games returned, so repeats can leave fewer than asked for.
TEST(MoreGames, DailyRotation)
{
    struct Case {
        char const* name;
        std::vector<FamilyGame> games;
        char const* day;
        int count;
        std::vector<std::string> expected;
    };
    // With "lexorb" taken out, candidate index n is the game "gn", so the expected ids can be read
    // straight off the arithmetic.
    auto const all = elevenGames();
    // Seven entries, because dropping this game leaves six candidates. Steps of 3 through six
    // places reach only two of them, whereas through ten they reach every one before repeating.
    auto const six = std::vector<FamilyGame>(all.begin(), all.begin() + 7);   // g0..g4, lexorb, g5
    Case const cases[] = {
        // Ten candidates: 20270115 % 10 = 5, then 8, 11 % 10 = 1, 4.
        { "eleven, this game among them", elevenGames(), "2027-01-15", 4, { "g5", "g8", "g1", "g4" } },
        { "the next day moves on", elevenGames(), "2027-01-16", 4, { "g6", "g9", "g2", "g5" } },
        { "all ten when asked for more", elevenGames(), "2027-01-15", 20, { "g5", "g8", "g1", "g4", "g7", "g0", "g3", "g6", "g9", "g2" } },
        // Six candidates: 20270115 % 6 = 3; 3, 6 % 6 = 0, 9 % 6 = 3 again (dropped), 0 again.
        { "repeats dropped", six, "2027-01-15", 4, { "g3", "g0" } },
        { "none", {}, "2027-01-15", 4, {} },
        { "only this game", { { "lexorb", "Word wheel", "" } }, "2027-01-15", 4, {} },
        { "not a day", elevenGames(), "yesterday", 4, {} },
        { "count zero", elevenGames(), "2027-01-15", 0, {} },
    };
    for (Case const& c : cases)
        EXPECT_EQ(ids(pickedGames(c.games, "lexorb", c.day, c.count)), c.expected) << c.name;
}

// The title's angle brackets must come back as text, which shows that they were escaped in the
// markup. A game without a colour gets the default one, so the variable is set for both buttons.
TEST(MoreGames, BlockMarkupAndColours)
{
    testing::RecordingUiSurface surface;
    ScreenMarkup block = moreGamesHtml({ { "hexmoor", "Hex <Merge>", "#8c6cf0" }, { "pipquay", "Pipes", "" } });
    surface.setHtml("screen", block.html);
    // Colours travel apart from the markup and are addressed by element id, so they are applied
    // after the markup that creates those elements.
    for (StyleVariable const& variable : block.variables)
        surface.setVariable(variable.id, variable.name, variable.value);
    EXPECT_EQ(surface.withClass("more-games-title")[0]->textContent(), "More tarnel games");
    auto buttons = surface.withClass("more-game");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->attribute("data-action"), std::string("game"));
    EXPECT_EQ(buttons[0]->attribute("data-arg"), std::string("hexmoor"));
    EXPECT_EQ(buttons[0]->textContent(), "hexmoorHex <Merge>");
    EXPECT_EQ(surface.byId("more-game-hexmoor")->variables["--game-colour"], "#8c6cf0");
    EXPECT_EQ(surface.byId("more-game-pipquay")->variables["--game-colour"], "#2ea9d5");

    // An empty list still gives the heading, only without buttons.
    surface.setHtml("screen", moreGamesHtml({}).html);
    EXPECT_EQ(surface.textOf("screen"), "More tarnel games");
    EXPECT_TRUE(surface.withClass("more-game").empty());
}

// The built-in list must be complete, with a title and a seven-character colour such as "#123abc"
// for every game. The parser is then given broken entries, which it drops one by one without
// losing the good ones around them.
TEST(FamilyGames, TheListAndWhatItRefuses)
{
    auto const& games = familyGames();
    EXPECT_EQ(games.size(), 11u);
    EXPECT_NE(findFamilyGame(games, "lexorb"), nullptr);
    for (auto const& game : games) {
        EXPECT_FALSE(game.title.empty()) << game.id;
        EXPECT_EQ(game.colour.size(), 7u) << game.id;
    }

    // The first of two equal ids wins. Ids that hold markup or path characters are dropped, since
    // an id ends up in element ids and addresses. A bad colour costs only the colour: "plain"
    // stays in the list with an empty one.
    auto read = familyGamesFromJson(R"json([
        {"id": "good", "title": "Good", "colour": "#123abc"},
        {"id": "good", "title": "Again"},
        {"id": "<b>x</b>", "title": "Markup"},
        {"id": "../up", "title": "Path"},
        {"id": 7, "title": "Number"},
        {"id": "notitle"},
        "text",
        {"id": "plain", "title": "No colour", "colour": "red; background: url(x)"}
    ])json");
    EXPECT_EQ(read, (std::vector<FamilyGame> { { "good", "Good", "#123abc" }, { "plain", "No colour", "" } }));
    EXPECT_TRUE(familyGamesFromJson("not json").empty());
    // Valid JSON whose top level is an object and not an array also yields no games.
    EXPECT_TRUE(familyGamesFromJson(R"({"id": "x"})").empty());
}

// The whole game on a recording surface, with the real meta layer and its panel.
struct EndGame : testing::HeadlessGame {
    // `setUp` changes the platform before the program starts.
    explicit EndGame(std::function<void(EndPlatform&)> const& setUp = {})
        : HeadlessGame("2027-01-15")
    {
        // Runs before boot(), so the panel and everything built with it see the changed platform
        // from the start.
        if (setUp)
            setUp(end);
        // The factories only take effect when boot() runs them. They belong in the constructor's
        // body, because the doubles they refer to are members of this struct and don't exist yet
        // while the base class is being built.
        makeMeta = [this]() -> std::unique_ptr<MetaLayer> {
            auto made = std::make_unique<LiveMetaLayer>(MetaServices {
                .store = store,
                .clock = time.clock(),
                .http = http,
                .pageQuery = "",
                .platform = PlatformKind::Web,
                .serverBase = "",
                .toast = {},
                .makePanel = [this](LiveMetaLayer& owner) -> std::unique_ptr<MetaPanelView> {
                    auto panel = std::make_unique<MetaPanel>(owner, PanelServices { surface, time.timers(), nullptr, &end });
                    // The local `panel` hides the member, hence `this->`. The member is a plain
                    // pointer for looking in from the tests; ownership goes to the layer with the
                    // returned pointer.
                    this->panel = panel.get();
                    return panel;
                },
            });
            // Has to be set here, before the game takes ownership, because the UI factory below
            // dereferences `layer`. The meta layer must therefore be made before the UI.
            layer = made.get();
            return made;
        };
        makeUi = [this](SaveRecord& save, UiActions actions) {
            return std::make_unique<SurfaceGameUi>(save, std::move(actions),
                UiServices { surface, *sound, time.timers(), time.clock(), *layer, { "https://maker.example", "Studio" } });
        };
        boot();
        loadWords();
    }
    // Starts and solves a level, then moves the fake time on so that timers set by the win can run
    // before a test looks at the results. The ASSERT returns from this helper only, so the calling
    // test carries on after a failed start.
    void win(int level)
    {
        ASSERT_TRUE(game().start(level, ""));
        solve();
        time.advance(1300);
    }
    std::vector<Node*> buttons() { return surface.withClass("share-btn"); }
    std::vector<Node*> blocks() { return surface.withClass("more-games"); }
    std::vector<std::string> toasts()
    {
        std::vector<std::string> out;
        for (Node* node : surface.withClass("meta-toast"))
            out.push_back(node->textContent());
        return out;
    }

    testing::FakeHttpClient http;
    testing::RecordingUiSurface surface;
    testing::FakeClipboard clipboard;
    testing::FakeShareSheet sheet;
    testing::RecordingOpener opener;
    // Holds references to the clipboard and opener and a pointer to the sheet, so it is declared
    // after them. The page's host matches the server's origin by default: tests for mirrors and
    // shells have to override it.
    EndPlatform end { .clipboard = clipboard, .opener = opener, .shareSheet = &sheet, .bridge = nullptr,
        .platform = PlatformKind::Web, .location = { "https:", "api.example", "", false, false, false },
        .serverOrigin = "https://api.example", .makerSite = "https://maker.example", .games = elevenGames() };
    LiveMetaLayer* layer { nullptr };
    MetaPanel* panel { nullptr };
};

// Follows one game through a first level, the next level and the daily puzzle, because the
// once-per-screen rule has two sides: repainting must not add a second button, and a new results
// screen must not go without one.
TEST(EndOfGame, EachResultsScreenGetsTheButtonAndTheRowOnce)
{
    EndGame rig;
    EXPECT_TRUE(rig.buttons().empty());
    rig.win(0);
    ASSERT_EQ(rig.buttons().size(), 1u);
    ASSERT_EQ(rig.blocks().size(), 1u);
    EXPECT_EQ(rig.buttons()[0]->attribute("data-arg"), std::string("Brilliant in lexorb. Can you beat me?"));
    EXPECT_EQ(rig.buttons()[0]->textContent(), "Challenge a friend");
    // The button sits before the last row of buttons; the row closes the screen.
    Node* results = rig.surface.byId("results");
    std::vector<std::string> order;
    // Text nodes have an empty tag and are skipped, which leaves only the elements in the order
    // compared below.
    for (auto const& child : results->children)
        if (!child->tag.empty())
            order.push_back(child->attribute("class").value_or(""));
    EXPECT_EQ(order, (std::vector<std::string> { "results-title", "sub", "stat-boxes", "btn big primary", "meta-share", "row2", "meta-results" }));
    // The same four as the rotation gives for ten candidates on 2027-01-15: 5, 8, 11 % 10 = 1 and
    // 14 % 10 = 4.
    EXPECT_EQ(ids(rig.panel->endOfGame()->picked()), (std::vector<std::string> { "g5", "g8", "g1", "g4" }));
    EXPECT_EQ(rig.surface.withClass("more-game").size(), 4u);

    // Content changes afterwards (the panel opened and closed, pictures painted) add nothing.
    for (int i = 0; i < 3; ++i)
        rig.layer->paint();
    // Opening and closing the panel changes the surface while the same results screen stays
    // underneath, which must not count as a new screen.
    rig.panel->open(PanelPage::Shop);
    rig.panel->close();
    EXPECT_EQ(rig.buttons().size(), 1u);
    EXPECT_EQ(rig.blocks().size(), 1u);
    EXPECT_EQ(rig.surface.withClass("more-game").size(), 4u);

    // The next results screen is a new one: it gets its own, once.
    rig.surface.pressAction("next");
    // The next level is now in play with no results showing, so the old button has gone with its
    // screen.
    EXPECT_TRUE(rig.buttons().empty());
    rig.solve();
    rig.time.advance(1300);
    ASSERT_EQ(rig.buttons().size(), 1u);
    EXPECT_EQ(rig.buttons()[0]->attribute("data-arg"), std::string("Well done in lexorb. Can you beat me?"));
    EXPECT_EQ(rig.blocks().size(), 1u);

    rig.game().daily();
    rig.solve();
    rig.time.advance(1300);
    ASSERT_EQ(rig.buttons().size(), 1u);
    EXPECT_EQ(rig.buttons()[0]->attribute("data-arg"), std::string("I finished today's lexorb daily challenge. Can you beat me?"));
}

// The results' list of the puzzle's words may hold "daily" itself; a level's win still says so.
TEST(EndOfGame, AWordOfThePuzzleDoesNotMakeALevelDaily)
{
    // The challenge text would turn daily on any "daily" it is given, so the puzzle's own words
    // have to be kept out of the text searched.
    EndGame rig;
    rig.surface.setHtml("screen", R"(<div id="results"><h2 id="results-title">Brilliant!</h2><p>Level 3</p>)"
                                  R"(<div id="results-words"><button>LAID</button><button>DAILY</button></div>)"
                                  R"(<div id="meta-share"></div><div id="meta-results"></div></div>)");
    rig.layer->paint();
    ASSERT_EQ(rig.buttons().size(), 1u);
    EXPECT_EQ(rig.buttons()[0]->attribute("data-arg"), std::string("Brilliant in lexorb. Can you beat me?"));
}

// The slots decide, not the look of the screen: the pause screen has a heading but no slot and is
// left alone. If only the closing slot exists, it takes the button first and the games after it.
TEST(EndOfGame, ScreensWithoutTheSlotGetNothingAndOneSlotHoldsBoth)
{
    EndGame rig;
    rig.surface.setHtml("screen", R"(<div class="screen"><h2>Paused</h2></div>)");
    rig.layer->paint();
    EXPECT_TRUE(rig.buttons().empty());
    EXPECT_TRUE(rig.blocks().empty());

    // A results screen of another game that marks only its end.
    rig.surface.setHtml("screen", R"(<div id="results"><h2 id="results-title">Nice one.</h2><div id="meta-results"></div></div>)");
    rig.layer->paint();
    // The second paint shows that a slot which is already filled isn't filled again.
    rig.layer->paint();
    Node* slot = rig.surface.byId("meta-results");
    ASSERT_EQ(slot->children.size(), 2u);
    EXPECT_TRUE(slot->children[0]->hasClass("share-btn"));
    EXPECT_TRUE(slot->children[1]->hasClass("more-games"));
    EXPECT_EQ(slot->children[0]->attribute("data-arg"), std::string("Nice one in lexorb. Can you beat me?"));
}

// The message is copied whatever the sheet does. A shared or cancelled sheet ends the matter,
// since the player has decided; a failed or missing one leads on to the messaging link, in a new
// tab if the browser allows it and otherwise in the page itself.
TEST(EndOfGame, SharingOnTheWeb)
{
    struct Case {
        char const* name;
        bool clipboardRefuses;
        bool sheetOffered;
        ShareOutcome outcome;
        bool blockTabs;
        bool messaging;   // went on to the messaging link (and its toast)
    };
    Case const cases[] = {
        { "shared through the sheet", false, true, ShareOutcome::Shared, false, false },
        { "the player cancelled the sheet", false, true, ShareOutcome::Cancelled, false, false },
        { "the sheet failed", false, true, ShareOutcome::Failed, false, true },
        { "no sheet, clipboard refused", true, false, ShareOutcome::Shared, false, true },
        { "no sheet, tab blocked", false, false, ShareOutcome::Shared, true, true },
    };
    std::string const message = "Brilliant in lexorb. Can you beat me? https://api.example/lexorb/";
    std::string const messaging = messagingShareUrl(message);
    for (Case const& c : cases) {
        EndGame rig;
        rig.clipboard.refuse = c.clipboardRefuses;
        rig.sheet.offered = c.sheetOffered;
        rig.sheet.outcome = c.outcome;
        rig.opener.blockTabs = c.blockTabs;
        rig.win(0);
        ASSERT_TRUE(rig.surface.pressAction("share")) << c.name;
        EXPECT_EQ(rig.clipboard.copied, c.clipboardRefuses ? std::vector<std::string> {} : std::vector<std::string> { message }) << c.name;
        if (c.sheetOffered) {
            // The sheet gets title, text and link as separate fields, while the clipboard gets
            // text and link joined by a space.
            EXPECT_EQ(rig.sheet.shared, (std::vector<ShareContent> { { "lexorb", "Brilliant in lexorb. Can you beat me?", "https://api.example/lexorb/" } }))
                << c.name;
        }
        std::vector<std::string> expectedTabs, expectedNavigations;
        // A blocked tab isn't recorded as opened, so the address is expected in exactly one of the
        // two lists.
        if (c.messaging)
            (c.blockTabs ? expectedNavigations : expectedTabs).push_back(messaging);
        EXPECT_EQ(rig.opener.tabs, expectedTabs) << c.name;
        EXPECT_EQ(rig.opener.navigations, expectedNavigations) << c.name;
        EXPECT_EQ(rig.toasts(), c.messaging ? std::vector<std::string> { copiedToo } : std::vector<std::string> {}) << c.name;
        // The results screen is still there and whole.
        EXPECT_EQ(rig.surface.byId("results") != nullptr, true) << c.name;
    }
}

// Neither shell uses the share sheet or a new tab. The desktop host is asked through its bridge to
// open the link and the mobile shell navigates to it; both show the toast.
TEST(EndOfGame, SharingInTheDesktopHostAndTheMobileShell)
{
    std::string const messaging = messagingShareUrl("Brilliant in lexorb. Can you beat me? https://api.example/lexorb/");
    {
        // Declared before the rig, which keeps a pointer to it, so that it is destroyed after the
        // rig.
        testing::RecordingHostBridge bridge;
        EndGame rig([&](EndPlatform& end) {
            end.platform = PlatformKind::Desktop;
            end.bridge = &bridge;
        });
        rig.win(0);
        rig.surface.pressAction("share");
        EXPECT_EQ(rig.clipboard.copied.size(), 1u);
        EXPECT_TRUE(rig.sheet.shared.empty()) << "the share sheet is the web's";
        EXPECT_EQ(bridge.commands, std::vector<std::string> { "plugin:opener|open_url {\"url\":\"" + messaging + "\"}" });
        EXPECT_TRUE(rig.opener.navigations.empty());
        EXPECT_EQ(rig.toasts(), std::vector<std::string> { copiedToo });

        // A host that refuses to open it leaves the page for the address instead.
        bridge.refusal = "not allowed";
        // The second press on the same screen differs only in the host's refusal, so the one
        // navigation recorded comes from falling back.
        rig.surface.pressAction("share");
        EXPECT_EQ(rig.opener.navigations, std::vector<std::string> { messaging });
    }
    {
        EndGame rig([](EndPlatform& end) { end.platform = PlatformKind::Android; });
        rig.win(0);
        rig.surface.pressAction("share");
        EXPECT_TRUE(rig.sheet.shared.empty());
        EXPECT_TRUE(rig.opener.tabs.empty());
        EXPECT_EQ(rig.opener.navigations, std::vector<std::string> { messaging });
        EXPECT_EQ(rig.toasts(), std::vector<std::string> { copiedToo });
    }
}

// On the web the address depends on the page's host: the server itself and local servers use a
// path on their own origin, and a mirror goes to the server's full address. The shells use the
// maker's site instead, the desktop one through its bridge. An id must be found in the list before
// it becomes part of an address, so "../g5" leads nowhere.
TEST(EndOfGame, OpeningAnotherGame)
{
    struct Case {
        char const* name;
        PlatformKind platform;
        char const* host;
        bool bridge;
        char const* game;
        std::vector<std::string> navigations;
        std::vector<std::string> commands;
    };
    std::string const hostOpen = "plugin:opener|open_url {\"url\":\"https://maker.example/games/g5/\"}";
    Case const cases[] = {
        { "web, from the game server", PlatformKind::Web, "api.example", false, "g5", { "/g5/" }, {} },
        { "web, from localhost", PlatformKind::Web, "localhost", false, "g5", { "/g5/" }, {} },
        { "web, from 127.0.0.1", PlatformKind::Web, "127.0.0.1", false, "g5", { "/g5/" }, {} },
        { "web, from a mirror", PlatformKind::Web, "mirror.example", false, "g5", { "https://api.example/g5/" }, {} },
        { "desktop host", PlatformKind::Desktop, "lexorb.localhost", true, "g5", {}, { hostOpen } },
        { "mobile shell", PlatformKind::Android, "localhost", false, "g5", { "https://maker.example/games/g5/" }, {} },
        { "a game not in the list", PlatformKind::Web, "api.example", false, "elsewhere", {}, {} },
        { "a path in the argument", PlatformKind::Web, "api.example", false, "../g5", {}, {} },
    };
    for (Case const& c : cases) {
        testing::RecordingHostBridge bridge;
        EndGame rig([&](EndPlatform& end) {
            end.platform = c.platform;
            end.location.hostname = c.host;
            end.bridge = c.bridge ? &bridge : nullptr;
        });
        rig.win(0);
        // Called directly and not through a button, because the row never offers ids from outside
        // the list.
        rig.panel->endOfGame()->openGame(c.game);
        EXPECT_EQ(rig.opener.navigations, c.navigations) << c.name;
        EXPECT_EQ(bridge.commands, c.commands) << c.name;
        EXPECT_TRUE(rig.opener.tabs.empty()) << c.name;
    }

    // The row's buttons carry their game to the same place.
    EndGame rig;
    rig.win(0);
    // g8 is among the day's four picks, so its button is on the screen to be pressed.
    ASSERT_TRUE(rig.surface.pressAction("game", "g8"));
    EXPECT_EQ(rig.opener.navigations, std::vector<std::string> { "/g8/" });
}

// Addresses of other kinds, an empty one and "HTTPS:/x", which lacks the second slash, must reach
// neither a tab nor a navigation.
TEST(EndOfGame, OnlyWebAddressesLeaveThePage)
{
    EndGame rig;
    rig.win(0);
    EndOfGame& end = *rig.panel->endOfGame();
    for (char const* url : { "javascript:alert(1)", "file:///etc/passwd", "mailto:a@b.example", "", "HTTPS:/x" })
        end.open_(url);
    EXPECT_TRUE(rig.opener.tabs.empty());
    EXPECT_TRUE(rig.opener.navigations.empty());
    // The same rig then opens an ordinary address, which proves that the silence before it was a
    // refusal and not an opener that records nothing.
    end.open_("https://maker.example/");
    EXPECT_EQ(rig.opener.tabs, std::vector<std::string> { "https://maker.example/" });
}

}
}
