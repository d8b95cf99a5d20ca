// A word's meaning card against a recording surface: what it shows in each state (the asset on its
// way, failed, a word with and without an entry), how it opens, steps and closes, where the focus
// goes, and that words from data stay text.
#include "game/ui/MeaningCard.h"

#include "tests/support/FakeAssetSource.h"
#include "tests/support/RecordingUiSurface.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Runs the card against a fake asset source that holds a requested load until `deliver` is called,
// so a test can look at the page before the meanings arrive, act in between, and look again
// afterwards. `CardBench` wires surface, source, loader and card together for the tests of
// behaviour. The tests of markup alone skip it and write the result of `meaningCardHtml` straight
// into a surface. Results are read back from the parsed page or from the surface's record of
// calls.
std::string const path = "assets/meanings-abc.txt";
// After the header come the entries, each a word followed by its senses between tabs, where the
// first letter of a sense gives its part of speech: "va plan" shows as "verb a plan". After the
// blank line each word names its entry, counted from 0, so "studies" and "study" both lead to the
// first and "tarn" to the second.
std::string const asset =
    "lexorb-meanings 2\n"
    "study\tva plan\tnan office\tvto learn\tnwhat is studied\n"
    "tarn\tna mountain lake\n"
    "\n"
    "studies\t0\n"
    "study\t0\n"
    "tarn\t1\n";

// Members are built in the order they are declared: the loader holds on to the source, and the
// card to the surface and the loader, so both must stay below what they use.
struct CardBench {
    testing::RecordingUiSurface surface;
    testing::FakeAssetSource assets;
    MeaningsLoader loader { assets, path };
    MeaningCard card { surface, loader };

    // Runs after the card is built, which is early enough because nothing is requested until a
    // word is opened or the loader is asked.
    CardBench() { assets.texts[path] = asset; }
    std::string body() { return surface.textOf("meaning-body"); }
    std::vector<std::string> senses()
    {
        std::vector<std::string> out;
        // Collects the list items of the whole page, not just the card's, so it counts on nothing
        // else there using "li".
        for (auto* item : surface.root().all([](testing::Node const& node) { return node.tag == "li"; }))
            out.push_back(item->textContent());
        return out;
    }
};

TEST(MeaningCard, ShowsEachStateOfTheWord)
{
    using Phase = MeaningCardContent::Phase;
    MeaningsTable table = MeaningsTable::parse(asset).value();
    struct Case {
        char const* word;
        Phase phase;
        std::vector<std::string> texts;       // each must stand in the card
        std::vector<std::string> absent;      // none may
    } const cases[] = {
        { "tarn", Phase::Loading, { "Looking it up…" }, { "mountain" } },
        { "tarn", Phase::Failed, { "The meanings could not be loaded. Try again later." }, { "Looking" } },
        { "tarn", Phase::Shown, { "noun a mountain lake" }, { "A form of", "Looking" } },
        // Its base form, and three senses of the four.
        { "studies", Phase::Shown, { "A form of study", "verb a plan", "noun an office", "verb to learn" }, { "what is studied" } },
        { "study", Phase::Shown, { "verb a plan" }, { "A form of" } },
        { "ought", Phase::Shown, { "There is no meaning for this word in the game's dictionary." }, { "Looking" } },
    };
    for (auto const& test : cases) {
        // `meaning` stays empty for the loading and failed cases; only a shown word is looked up.
        MeaningCardContent content { .word = test.word, .phase = test.phase, .meaning = std::nullopt };
        if (test.phase == Phase::Shown)
            content.meaning = table.lookup(test.word);
        testing::RecordingUiSurface surface;
        surface.setHtml("meaning-layer", meaningCardHtml(content));
        std::string const text = surface.textOf("meaning-card");
        // Compared in every phase: the word heads the card even while its meaning is loading or
        // has failed.
        EXPECT_EQ(surface.textOf("meaning-word"), test.word) << test.word;
        for (auto const& wanted : test.texts)
            EXPECT_NE(text.find(wanted), std::string::npos) << test.word << ": " << wanted << " in " << text;
        for (auto const& unwanted : test.absent)
            EXPECT_EQ(text.find(unwanted), std::string::npos) << test.word << ": " << unwanted;
        // At most three senses are shown: "study" has four and gives 3, "tarn" gives 1. The test
        // for "ought" stands first because that word has no entry whose senses could be counted.
        // Wrapping it in `std::string` makes this a comparison of text rather than of pointers.
        EXPECT_EQ(surface.withClass("meaning-part").size(), test.phase == Phase::Shown && test.word != std::string("ought")
                ? std::min<std::size_t>(3, content.meaning->senses.size()) : 0u) << test.word;
    }
}

TEST(MeaningCard, WordsAndGlossesStayText)
{
    // Markup is put in all three places that take words from data: the word, the base form and the
    // gloss.
    MeaningCardContent content { .word = "<img src=x onerror=alert(1)>", .phase = MeaningCardContent::Phase::Shown, .meaning = std::nullopt };
    WordSense sense { WordPart::Noun, "<b>bold</b> & more" };
    content.meaning = WordMeaningView { "<i>base</i>", { sense } };
    std::string const html = meaningCardHtml(content);
    // The raw markup is checked first, since a tag that got through would become an element and
    // drop out of the text read below.
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    EXPECT_EQ(html.find("<b>bold"), std::string::npos);
    testing::RecordingUiSurface surface;
    surface.setHtml("meaning-layer", html);
    // Reading the same characters back from the parsed page shows that escaping neither lost any
    // nor was applied twice.
    EXPECT_EQ(surface.textOf("meaning-word"), content.word);
    EXPECT_NE(surface.textOf("meaning-body").find("<b>bold</b> & more"), std::string::npos);
}

TEST(MeaningCard, LoadsOnItsFirstOpenThenShowsAtOnce)
{
    CardBench bench;
    EXPECT_TRUE(bench.surface.hidden(MeaningCard::layerId));
    EXPECT_EQ(bench.assets.pendingCount(), 0u);

    bench.card.open("studies", { "tarn", "studies" });
    EXPECT_FALSE(bench.surface.hidden(MeaningCard::layerId));
    EXPECT_EQ(bench.body(), "Looking it up…");
    // Opening the card is what starts the load; before that nothing was pending.
    EXPECT_EQ(bench.assets.pendingCount(), 1u);
    bench.assets.deliver();
    // "studies" has no senses of its own and shows those of "study", cut to the first three of
    // four.
    EXPECT_EQ(bench.senses(), (std::vector<std::string> { "verb a plan", "noun an office", "verb to learn" }));
    // The position comes from the list given to `open`, where "studies" is the second of two
    // words.
    EXPECT_EQ(bench.surface.textOf("meaning-card").find("2 of 2") != std::string::npos, true);

    bench.card.close();
    bench.card.open("tarn", { "tarn" });
    // No `deliver` is needed this time, as the loader already has the table from the first open.
    EXPECT_EQ(bench.senses(), (std::vector<std::string> { "noun a mountain lake" }));
    EXPECT_EQ(bench.assets.pendingCount(), 0u);
    EXPECT_EQ(bench.surface.withAction("meaning-step"), nullptr);   // one word: nothing to step to
}

TEST(MeaningCard, AFailedLoadSaysSoAndALaterOpenTriesAgain)
{
    CardBench bench;
    bench.assets.texts.clear();   // the network is cut
    bench.card.open("tarn", { "tarn" });
    bench.assets.deliver();
    EXPECT_EQ(bench.body(), "The meanings could not be loaded. Try again later.");
    EXPECT_TRUE(bench.card.isOpen());

    bench.card.close();
    bench.assets.texts[path] = asset;   // and back
    bench.card.open("tarn", { "tarn" });
    // The loading text, not the failure text, shows that the failed result was not kept and a new
    // request is under way.
    EXPECT_EQ(bench.body(), "Looking it up…");
    bench.assets.deliver();
    EXPECT_EQ(bench.senses(), (std::vector<std::string> { "noun a mountain lake" }));
}

TEST(MeaningCard, ALoadEndingAfterTheCardMovedOnShowsNothingStale)
{
    CardBench bench;
    bench.card.open("tarn", { "tarn", "study" });
    bench.card.close();
    // The load ends with the card already closed. Its callback must neither show the layer again
    // nor draw a box into it.
    bench.assets.deliver();
    EXPECT_TRUE(bench.surface.hidden(MeaningCard::layerId));
    EXPECT_EQ(bench.surface.byId(MeaningCard::boxId), nullptr);

    CardBench stepped;
    stepped.card.open("tarn", { "tarn", "study" });
    // Stepping works while the load is still pending. When it ends, the card must show the word it
    // stands on now, "study", and not the one it was opened with.
    EXPECT_EQ(stepped.card.key("ArrowRight"), KeyOutcome::Suppressed);
    stepped.assets.deliver();
    EXPECT_EQ(stepped.surface.textOf("meaning-word"), "study");
    EXPECT_EQ(stepped.senses().front(), "verb a plan");
}

TEST(MeaningCard, StepsThroughItsWordsByButtonAndKey)
{
    CardBench bench;
    // Loads the table before the card opens, so every step below shows a finished card. The
    // callback is empty because only the load matters.
    bench.loader.whenReady([](auto) {});
    bench.assets.deliver();
    bench.card.open("study", { "tarn", "study", "ought" });
    struct Step {
        char const* how;   // a key, or "next" / "previous" for the buttons
        // The card opens on the middle word of three and wraps at both ends: from "ought", the
        // last, ArrowRight goes to "tarn", and from there the previous button goes back to
        // "ought". ArrowUp and ArrowDown step like ArrowLeft and ArrowRight.
        char const* word;
    } const steps[] = {
        { "next", "ought" }, { "ArrowRight", "tarn" }, { "previous", "ought" }, { "ArrowLeft", "study" }, { "ArrowUp", "tarn" }, { "ArrowDown", "study" },
    };
    for (auto const& step : steps) {
        std::string const how = step.how;
        if (how == "next" || how == "previous")
            bench.surface.pressAction("meaning-step", how == "next" ? "1" : "-1");
        else
            bench.card.key(how);
        EXPECT_EQ(bench.surface.textOf("meaning-word"), step.word) << how;
    }
    // A button pressed keeps the focus on it, rebuilt with the card.
    bench.surface.pressAction("meaning-step", "1");
    // Stepping rebuilds the card's markup, which replaces the pressed button, so the focus has to
    // be set again as the last call.
    EXPECT_EQ(bench.surface.calls.back(), "focus meaning-next");
    EXPECT_EQ(bench.card.key("a"), KeyOutcome::Default);
    EXPECT_EQ(bench.card.key("Enter"), KeyOutcome::Default);   // presses the focused button
}

TEST(MeaningCard, ClosesByItsButtonEscapeOrAPressBesideIt)
{
    for (std::string const how : { "button", "Escape", "beside" }) {
        // A new bench for each way of closing. The asset is not delivered in this test, so the
        // card is closed while it still shows the loading text.
        CardBench bench;
        bench.card.open("tarn", { "tarn" });
        EXPECT_TRUE(bench.surface.trapped.contains(MeaningCard::layerId)) << how;
        // Opening must end by moving the focus into the card, after the markup that holds the
        // button has been written.
        EXPECT_EQ(bench.surface.calls.back(), "focus meaning-close") << how;
        if (how == "button")
            bench.surface.press(bench.surface.byId(MeaningCard::closeId));
        else if (how == "Escape")
            EXPECT_EQ(bench.card.key("Escape"), KeyOutcome::Suppressed);
        else
            bench.surface.press(bench.surface.withClass("meaning-backdrop").front());
        EXPECT_FALSE(bench.card.isOpen()) << how;
        EXPECT_TRUE(bench.surface.hidden(MeaningCard::layerId)) << how;
        EXPECT_FALSE(bench.surface.trapped.contains(MeaningCard::layerId)) << how;
        EXPECT_EQ(bench.card.key("Escape"), KeyOutcome::Default) << how;   // closed: the key is the game's
    }
    // A press on the card's own text keeps it open.
    CardBench bench;
    bench.card.open("tarn", { "tarn" });
    // `press` climbs from the body looking for an action, so this would fail if the text sat
    // inside an element whose press closes the card.
    bench.surface.press(bench.surface.byId("meaning-body"));
    EXPECT_TRUE(bench.card.isOpen());
}

}
}
