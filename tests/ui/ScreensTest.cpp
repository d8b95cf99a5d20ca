// The screens' markup read back as a browser would: texts, buttons and their actions, locks, ticks
// and bars, and names from data that stay text.
#include "common/Markup.h"
#include "game/core/Catalogue.h"
#include "game/ui/Screens.h"
#include "tests/support/MiniDom.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

using testing::Node;

// The screen's markup as a tree, with its style variables laid onto their elements.
struct Parsed {
    // Parses the html first and lays the variables on afterwards, since these come separately and
    // find their element by id. If parsing fails, the failure is recorded and the tree stays
    // empty, so later lookups give null or an empty list.
    explicit Parsed(ScreenMarkup const& markup)
    {
        root.tag = "#root";
        auto nodes = testing::parseHtml(markup.html);
        if (!nodes) {
            ADD_FAILURE() << nodes.error().message << "\n" << markup.html;
            return;
        }
        // The nodes must hang under root before the loop below, because byId() searches from
        // there.
        root.adopt(std::move(nodes).value());
        for (StyleVariable const& variable : markup.variables) {
            Node* node = byId(variable.id);
            // A variable whose id matches no element would have no effect on the page, so it
            // counts as a failure and is then skipped.
            EXPECT_NE(node, nullptr) << "a variable for the missing #" << variable.id;
            if (node)
                node->variables[variable.name] = variable.value;
        }
    }
    // Gives null when no element has the id; callers assert before they dereference.
    Node* byId(std::string const& id) { return root.first([&](Node const& node) { return node.id() == id; }); }
    std::vector<Node*> actions(std::string const& action)
    {
        return root.all([&](Node const& node) { return node.attribute("data-action") == action; });
    }
    // An empty argument matches whatever data-arg a button has, and the first match is returned.
    // action(\"play\", \"44\") therefore finds one certain level, while action(\"daily\") asks for
    // the action alone.
    Node* action(std::string const& action, std::string const& argument = "")
    {
        auto found = root.all([&](Node const& node) {
            return node.attribute("data-action") == action && (argument.empty() || node.attribute("data-arg") == argument);
        });
        return found.empty() ? nullptr : found.front();
    }
    // Returns one entry for each element with the class, so comparing with a one-item list also
    // proves that there is no second one.
    std::vector<std::string> texts(std::string const& className)
    {
        std::vector<std::string> out;
        for (Node* node : root.all([&](Node const& n) { return n.hasClass(className); }))
            out.push_back(node->textContent());
        return out;
    }
    std::string text() { return root.textContent(); }

    // The Node pointers handed out point into this tree and are valid only as long as this object
    // lives.
    Node root;
};

// A missing node counts as enabled, as does one without the attribute, so a test has to check that
// the button exists before it trusts a false.
bool disabled(Node const* node) { return node && node->attribute("aria-disabled") == std::string("true"); }

// The & in the address has to be escaped in the markup and come back unchanged once parsed, which
// the brand link's check relies on.
MakerCredits const credits { "https://maker.example/?a=1&b=2", "Studio" };

// The word counts arrive as finished text with their separators, so the menu only has to place
// them. An empty continueText means that there is no run to resume.
MenuFacts facts(std::string continueText = "")
{
    return { .continueText = std::move(continueText), .todayDone = false, .wordsText = "12,345", .bonusWordsText = "1,002", .metaBar = "" };
}

TEST(Markup, EscapesEveryTextAndValue)
{
    struct Case { std::string_view in; std::string_view out; };
    // Both kinds of quote are escaped, so a text can also stand inside an attribute value.
    // Characters outside ASCII, and the empty text, pass through unchanged.
    for (auto const& [in, out] : { Case { "plain", "plain" }, Case { "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;" },
             Case { "a & b", "a &amp; b" }, Case { "\"q\" 'q'", "&quot;q&quot; &#39;q&#39;" }, Case { "", "" },
             Case { "· ✓ →", "· ✓ →" } })
        EXPECT_EQ(escapeHtml(in), out) << in;

    Markup markup;
    // The pair with the empty name is left out, which lets a caller drop an attribute inside the
    // list. The quote in the href value is escaped and so cannot end the value and begin an
    // onclick.
    markup.open("a", { { "href", "x\" onclick=\"evil()" }, { "", "left out" }, { "title", "<i>" } }).text("<script>").close("a");
    EXPECT_EQ(markup.html(), R"html(<a href="x&quot; onclick=&quot;evil()" title="&lt;i&gt;">&lt;script&gt;</a>)html");
}

TEST(MenuScreen, OffersContinueOrPlayAndTheDailyLine)
{
    SaveRecord save;
    // The save counts from zero: 44 levels are solved and index 44 is open, shown as level 45.
    // With 20 levels a chapter it lies in the third, River.
    save.level = 44;
    {
        Parsed menu(menuScreen(save, credits, facts()));
        Node* play = menu.action("play", "44");
        ASSERT_NE(play, nullptr);
        EXPECT_TRUE(play->hasClass("big") && play->hasClass("primary"));
        EXPECT_EQ(play->textContent(), "Play level 45River");
        EXPECT_EQ(menu.action("resume"), nullptr);
    }
    {
        Parsed menu(menuScreen(save, credits, facts("Level 5 · 3 words found")));
        Node* resume = menu.action("resume");
        ASSERT_NE(resume, nullptr);
        EXPECT_EQ(resume->textContent(), "ContinueLevel 5 · 3 words found");
        Node* play = menu.action("play", "44");
        ASSERT_NE(play, nullptr);
        // Only one button is the primary one: once Continue is there, play gives up that class,
        // the word \"Play\" and its chapter line.
        EXPECT_FALSE(play->hasClass("primary"));
        EXPECT_EQ(play->textContent(), "Level 45");
    }

    struct Case { bool todayDone; std::int64_t streak; std::string line; bool dimmed; };
    // A puzzle done today wins over the streak, as the first case shows with a streak of 4.
    // Without it a streak above zero is named, and zero falls back to the general line.
    for (auto const& [todayDone, streak, line, dimmed] : { Case { true, 4, "Done today ✓", true },
             Case { false, 4, "4 day streak", false }, Case { false, 0, "New every day", false } }) {
        save.daily.streak = streak;
        MenuFacts menuFacts = facts();
        menuFacts.todayDone = todayDone;
        Parsed menu(menuScreen(save, credits, menuFacts));
        Node* daily = menu.action("daily");
        ASSERT_NE(daily, nullptr);
        EXPECT_EQ(daily->textContent(), "Daily puzzle" + line);
        // Done only dims the button through a class; it does not set aria-disabled.
        EXPECT_EQ(daily->hasClass("done"), dimmed);
        EXPECT_FALSE(disabled(daily)) << "a done daily puzzle can be played again";
    }
}

TEST(MenuScreen, ShowsTheCountsTheBrandAndTheMetaBar)
{
    SaveRecord save;
    save.cleared = 1234;
    save.coins = 77;
    MenuFacts menuFacts = facts();
    // Unlike the texts, the bar is inserted as markup, so below it is found as an element by its
    // id.
    menuFacts.metaBar = R"(<div class="meta-bar" id="meta-bar"></div>)";
    Parsed menu(menuScreen(save, credits, menuFacts));
    EXPECT_EQ(menu.texts("stats"), std::vector<std::string> { "1234 puzzles solved · 12,345 words · 1,002 bonus words" });
    // The coins come from the save itself, not from the facts.
    EXPECT_EQ(menu.texts("coin-pill"), std::vector<std::string> { "77" });
    EXPECT_EQ(menu.texts("title"), std::vector<std::string> { "lexorb" });
    EXPECT_EQ(menu.texts("tile").size(), 4u);
    EXPECT_NE(menu.byId("meta-bar"), nullptr);
    Node* brand = menu.root.first([](Node const& node) { return node.hasClass("brand"); });
    ASSERT_NE(brand, nullptr);
    EXPECT_EQ(brand->attribute("href"), credits.site);
    EXPECT_EQ(brand->textContent(), "a tarnel game · by Studio");
    EXPECT_EQ(menu.texts("foot"), std::vector<std::string> { "Free to play. Fair to play. No ads, ever." });
    for (std::string action : { "chapters", "how", "settings" })
        EXPECT_NE(menu.action(action), nullptr) << action;
}

TEST(MenuScreen, AllLevelsDoneReplacesThePlayButton)
{
    SaveRecord save;
    // One past the last index, 299: there is no open level left for a play button to start.
    save.level = 300;
    Parsed menu(menuScreen(save, credits, facts()));
    EXPECT_TRUE(menu.actions("play").empty());
    EXPECT_EQ(menu.texts("all-done"), std::vector<std::string> { "All 300 levels done! New levels arrive with updates." });
}

TEST(MenuScreen, DataNeverBecomesMarkup)
{
    SaveRecord save;
    // The address tries to close its attribute and open a script, the name tries to bring its own
    // bold element.
    MakerCredits odd { "https://x.example/\"><script>", "A & <b>B</b>" };
    Parsed menu(menuScreen(save, odd, facts("<img src=x onerror=alert(1)> · 3 words found")));
    // The search runs on the parsed tree, so it would find an element that the data had managed to
    // create, wherever it landed.
    EXPECT_TRUE(menu.root.all([](Node const& node) { return node.tag == "script" || (node.tag == "b" && node.textContent() == "B"); }).empty());
    // Escaping and parsing cancel out, so the reader sees the text exactly as it was given.
    EXPECT_EQ(menu.action("resume")->textContent(), "Continue<img src=x onerror=alert(1)> · 3 words found");
    EXPECT_NE(menu.text().find("by A & <b>B</b>"), std::string::npos);
}

TEST(ChaptersScreen, OpensLocksCountsAndFillsByTheFrontier)
{
    struct Case { int level; int chapter; bool open; std::string count; std::string fill; };
    // Chapter c opens once the level reaches 20 * c, and its count is the level minus 20 * c, held
    // between 0 and 20. A locked card names the level that opens it: chapter 2 needs index 40,
    // shown as 41. The fill has one decimal: 3 of 20 is 0.15 and gives 0.2, and 19 of 20 is 0.95
    // and gives 1, though the count still says 19.
    for (auto const& [level, chapter, open, count, fill] : {
             Case { 0, 0, true, "0 / 20", "0" }, Case { 0, 1, false, "Level 21", "0" },
             Case { 20, 0, true, "20 / 20", "1" }, Case { 20, 1, true, "0 / 20", "0" }, Case { 20, 2, false, "Level 41", "0" },
             Case { 59, 2, true, "19 / 20", "1" }, Case { 43, 2, true, "3 / 20", "0.2" }, Case { 42, 2, true, "2 / 20", "0.1" },
             Case { 300, 14, true, "20 / 20", "1" } }) {
        SCOPED_TRACE("level " + std::to_string(level) + " chapter " + std::to_string(chapter));
        SaveRecord save;
        save.level = level;
        Parsed list(chaptersScreen(save));
        // 300 levels at 20 a chapter make 15 cards, locked ones included.
        EXPECT_EQ(list.actions("chapter").size(), 15u);
        Node* card = list.action("chapter", std::to_string(chapter));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(disabled(card), !open);
        EXPECT_EQ(card->hasClass("locked"), !open);
        // Collecting the counts in a list proves that a card shows one line, either its progress
        // or the level it waits for, not both.
        std::vector<std::string> counts;
        for (Node* node : card->all([](Node const& n) { return n.hasClass("chapter-count"); }))
            counts.push_back(node->textContent());
        EXPECT_EQ(counts, std::vector<std::string> { count });
        EXPECT_EQ(card->variables["--accent"], chapterThemes()[static_cast<std::size_t>(chapter)].accent);
        Node* bar = list.byId("chapter-bar-" + std::to_string(chapter));
        ASSERT_NE(bar, nullptr);
        // The fill travels as a style variable outside the html, which is why each bar needs an id
        // of its own.
        EXPECT_EQ(bar->variables["--fill"], fill);
    }
    SaveRecord save;
    save.level = 20;
    Parsed list(chaptersScreen(save));
    // The card's text starts with the chapter's name, followed by more; seven characters are the
    // length of \"Orchard\".
    EXPECT_EQ(list.action("chapter", "1")->textContent().substr(0, 7), "Orchard");
    EXPECT_NE(list.action("menu"), nullptr) << "the back button";
}

TEST(ChapterScreen, MarksSolvedOpenAndLockedLevels)
{
    SaveRecord save;
    // Index 45 is the frontier inside River, which covers 40 to 59, so this one screen shows the
    // three states: 40 to 44 solved, 45 open and 46 to 59 locked.
    save.level = 45;
    Parsed river(chapterScreen(save, 2));
    EXPECT_EQ(river.texts("heading"), std::vector<std::string> { "River" });
    EXPECT_EQ(river.texts("sub"), std::vector<std::string> { "Levels 41 to 60" });
    auto levels = river.actions("play");
    ASSERT_EQ(levels.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        Node* level = levels[static_cast<std::size_t>(i)];
        int index = 40 + i;
        SCOPED_TRACE(index);
        // The button carries the zero-based index while the number printed on it is one higher:
        // the first has 40 and shows 41.
        EXPECT_EQ(level->attribute("data-arg"), std::to_string(index));
        EXPECT_EQ(level->first([](Node const& n) { return n.hasClass("num"); })->textContent(), std::to_string(index + 1));
        bool hasTick = level->first([](Node const& n) { return n.hasClass("tick"); }) != nullptr;
        bool hasLock = level->first([](Node const& n) { return n.hasClass("lock"); }) != nullptr;
        // The frontier itself must have neither tick nor lock, so the two comparisons leave 45 out
        // on both sides.
        EXPECT_EQ(hasTick, index < 45);
        EXPECT_EQ(level->hasClass("solved"), index < 45);
        EXPECT_EQ(hasLock, index > 45);
        EXPECT_EQ(disabled(level), index > 45);
    }
    EXPECT_NE(river.action("chapters"), nullptr) << "back to the chapter list";
}

TEST(HowScreen, HasFourCardsWithTheirBoldWords)
{
    // The argument says whether word meanings are available; with them comes the credit and a
    // button for the licence.
    Parsed how(howScreen(false));
    auto cards = how.texts("card");
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[2], "Other real words are bonus words. Every 10 bonus words fill the jar with coins.");
    EXPECT_EQ(cards[3], "Stuck? Shuffle the wheel for free, or spend coins on a letter (20) or a whole word (50). "
                        "You earn coins by solving levels, the daily puzzle and bonus words.");
    std::vector<std::string> bold;
    for (Node* node : how.root.all([](Node const& n) { return n.tag == "b"; }))
        bold.push_back(node->textContent());
    // The order is that of the document, so a bold word that moved to another card would show up
    // here.
    EXPECT_EQ(bold, (std::vector<std::string> { "Swipe", "crossword", "bonus words", "Shuffle", "letter", "word" }));
    EXPECT_EQ(how.action("licence"), nullptr) << "no meanings, no credit for them";

    Parsed withMeanings(howScreen(true));
    // The credit is added outside the cards, whose texts stay the same.
    EXPECT_EQ(withMeanings.texts("card"), cards);
    ASSERT_NE(withMeanings.action("licence"), nullptr);
    EXPECT_EQ(withMeanings.action("licence")->textContent(), "WordNet licence");
    EXPECT_NE(withMeanings.text().find("Word meanings come from WordNet 3.0, Princeton University."), std::string::npos);
}

TEST(SettingsScreen, ShowsBothTogglesAndTheResetText)
{
    SaveRecord save;
    // Only music is off, so a screen that drew both toggles from one setting would fail.
    save.settings.music = false;
    Parsed settings(settingsScreen(save, false));
    Node* sound = settings.action("toggle", "sound");
    Node* music = settings.action("toggle", "music");
    ASSERT_TRUE(sound && music);
    EXPECT_TRUE(sound->hasClass("on"));
    EXPECT_EQ(sound->attribute("aria-checked"), "true");
    EXPECT_FALSE(music->hasClass("on"));
    EXPECT_EQ(music->attribute("aria-checked"), "false");
    EXPECT_EQ(settings.action("reset")->textContent(), "Reset progress");
    // The second argument is the armed state of the reset; it changes the button's text, not its
    // action. The temporary tree lives until the end of this expression, just long enough for the
    // pointer into it.
    EXPECT_EQ(Parsed(settingsScreen(save, true)).action("reset")->textContent(), "Tap again to erase everything");
    EXPECT_NE(settings.text().find("lexorb v0.2.4"), std::string::npos);
}

TEST(ResultsScreen, NamesTheWinAndOffersWhatComesNext)
{
    struct Case { WinSummary summary; std::string title; std::string line; std::string coins; bool next; };
    SaveRecord save;
    save.daily.streak = 3;
    // A summary holds the daily flag, the level index, the words, the bonus words, the coins and
    // the word list. A gain of 0 is shown without a plus. Next is missing in two cases: after
    // index 299, the last level, and after the daily puzzle, which has no level (-1) and shows the
    // streak instead.
    for (auto const& [summary, title, line, coins, next] : {
             Case { { false, 0, 3, 0, 10, {} }, "Brilliant!", "Level 1 · Meadow", "+10", true },
             Case { { false, 48, 5, 2, 0, {} }, "Splendid!", "Level 49 · River", "0", true },
             Case { { false, 299, 8, 1, 10, {} }, "Wonderful!", "Level 300 · Starlight", "+10", false },
             Case { { true, -1, 7, 4, 50, {} }, "Daily puzzle solved!", "3 day streak · come back tomorrow", "+50", false } }) {
        SCOPED_TRACE(title);
        Parsed results(resultsScreen(save, summary));
        EXPECT_EQ(results.texts("results-title"), std::vector<std::string> { title });
        EXPECT_EQ(results.texts("sub"), std::vector<std::string> { line });
        EXPECT_EQ(results.texts("stat-value"), (std::vector<std::string> { std::to_string(summary.words), std::to_string(summary.bonus), coins }));
        EXPECT_EQ(results.action("next") != nullptr, next);
        // The big button is the suggested way on. Where there is no next level, Menu takes that
        // place.
        Node* big = results.root.first([](Node const& n) { return n.hasClass("big"); });
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->textContent(), next ? "Next level" : "Menu");
        // Exactly one, so when Menu is the big button it is not offered a second time below.
        EXPECT_EQ(results.actions("menu").size(), 1u);
        EXPECT_EQ(results.actions("chapters").size(), 1u);
        EXPECT_NE(results.root.first([](Node const& n) { return n.attribute("data-screen") == std::string("results"); }), nullptr);
    }
}

}
}
