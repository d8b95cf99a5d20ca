// The meta layer as the game runs it: the seasons document chosen at start and refreshed from the
// server, season points and the reward-ready toast, looks put into effect, the effect chosen, and the
// debug clock.
#include "common/DayKey.h"
#include "meta/LiveMetaLayer.h"
#include "meta/MetaJson.h"
#include "meta/cosmetics/ItemCatalogue.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/FailingKeyValueStore.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingSeasonFx.h"
#include "tests/support/TestHostOptions.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Runs LiveMetaLayer without a panel, so its toasts, looks, effects and coins land in plain lists
// and counters. LayerRig's start() builds the layer over a store that can be made to fail and
// sends the seasons request, which outside debug mode is request 0 for a test to answer. Stored
// text and faults meant for start-up are set before start(); faults meant for a later answer are
// set after it. Results are checked in the live layer and, where saving matters, in the text left
// in memory.
constexpr char recordKey[] = "tarnel.vm.lexorb";

// A valid document one day newer than the built-in one, with Winter only, renamed.
std::string newerDocument(char const* updated = "2026-11-29")
{
    // The caller's date decides how this ranks against the built-in document of 2026-11-28: that
    // same date ties, 2026-11-27 is older, and the default is newer.
    return std::string(R"({"v":1,"updated":")") + updated
        + R"(","seasons":[{"id":"winter","name":"Deep Winter","kind":"base","from":"12-01","to":"02-28",)"
          R"("motif":"snowflake","particles":"snow","tagline":"Brr","palette":{"base":"#112233","deep":"#000000",)"
          R"("light":"#ffffff","accent":"#445566","glow":"#ffffff"}}]})";
}

// The desktop program's bridge, answering the update service's commands from a script.
class ScriptedUpdateBridge final : public HostBridge {
public:
    // The reply to the update check, to be set before the clock reaches it. The text null stands
    // for no update on offer.
    std::string checkAnswer { "null" };
    std::vector<std::string> commands;

    // Replies inside the call itself, so a whole chain of commands has finished by the time the
    // clock step that began it returns.
    void invoke(std::string const& command, std::string const&, Answer done) override
    {
        commands.push_back(command);
        done(command == "plugin:updater|check" ? Result<std::string>(checkAnswer) : Result<std::string>(std::string("null")));
    }
    // Keeps no callback and hands out the same id each time, so no progress event reaches the
    // layer in these tests.
    int registerCallback(std::function<void(std::string const&)>) override { return 1; }
    void unregisterCallback(int) override { }
};

// The callbacks capture this and the services refer to members, so the rig must not move once
// started.
struct LayerRig {
    explicit LayerRig(std::string const& today = "2026-12-10", std::string query = "")
        : time(today)
        , pageQuery(std::move(query))
    {
    }

    LiveMetaLayer& start()
    {
        // No panel factory is passed, which is why messages come through the toast callback. The
        // desktop platform and the bridge are there for the update check.
        layer = std::make_unique<LiveMetaLayer>(MetaServices {
            .store = store,
            .clock = time.clock(),
            .http = http,
            .pageQuery = pageQuery,
            .platform = PlatformKind::Desktop,
            .serverBase = "https://games.example",
            .toast = [this](std::string const& text) { toasts.push_back(text); },
            .effects = &effects,
            .timers = &time.timers(),
            .bridge = &bridge,
        });
        // Looks are noted in applied as slot=item, and coins paid out are added up in coins.
        layer->init(testing::testHostOptions(applied, [this](int amount) { coins += amount; }, [] { }));
        return *layer;
    }
    // Reads the memory underneath the failing wrapper, so a fault set on store does not hide what
    // was saved. An absent entry and an empty one both come back as an empty string.
    std::string stored(std::string_view key) const
    {
        auto text = memory.read(key);
        return text && text.value() ? *text.value() : "";
    }

    testing::FakeTime time;
    std::string pageQuery;
    InMemoryKeyValueStore memory;
    // The layer is given this wrapper and not memory, so a test can switch on read or write faults
    // at the moment it needs them.
    testing::FailingKeyValueStore store { memory };
    testing::FakeHttpClient http;
    testing::RecordingSeasonFx effects;
    ScriptedUpdateBridge bridge;
    std::vector<std::string> toasts;
    std::vector<std::string> applied;
    int coins { 0 };
    // Last in the rig, so it is destroyed before the services it uses. One test also resets it
    // early to leave a request without an owner.
    std::unique_ptr<LiveMetaLayer> layer;
};

TEST(LiveMetaLayer, StartsOnTheBuiltinSeasonsAndAsksTheServerOnce)
{
    LayerRig rig;
    LiveMetaLayer& layer = rig.start();
    // An assertion that stops the test, because the season is dereferenced straight after.
    ASSERT_TRUE(layer.season());
    // The key joins the season's id to the year it starts in, so progress in next year's Winter is
    // kept apart.
    EXPECT_EQ(layer.season()->key, "winter-2026");
    EXPECT_EQ(layer.track().size(), 10u);
    EXPECT_EQ(layer.catalogue().size(), 83u);
    // Exactly one effect was shown, taken from the season. The last field is false here and true
    // for the effect equipped in a later test.
    EXPECT_EQ(rig.effects.shown, (std::vector<EffectChoice> { { "snow", findSeason(builtinSeasons(), "winter")->palette, false } }));
    ASSERT_EQ(rig.http.requests.size(), 1u);
    EXPECT_EQ(rig.http.requests[0].method, "GET");
    EXPECT_EQ(rig.http.requests[0].url, "https://games.example/seasons.json");
    EXPECT_FALSE(layer.debugMode());
}

TEST(LiveMetaLayer, ANewerServerDocumentIsStoredAdoptedAndUsedAtTheNextStart)
{
    LayerRig rig;
    LiveMetaLayer& layer = rig.start();
    rig.http.answer(0, 200, newerDocument());
    EXPECT_EQ(layer.season()->season.name, "Deep Winter");
    // Adopting a document rebuilds the catalogue as well: with a single season it drops from 83
    // items to 19.
    EXPECT_EQ(layer.catalogue().size(), 8u + 8u + 3u);
    EXPECT_EQ(rig.effects.last().palette.base, "#112233");
    EXPECT_EQ(seasonsFileFromText(rig.stored("tarnel.seasons"))->updated, "2026-11-29");

    // A second rig plays the next start. Its own server request stays unanswered, so the renamed
    // season can have come from nowhere but the stored text.
    LayerRig next;
    (void)next.memory.write("tarnel.seasons", rig.stored("tarnel.seasons"));
    EXPECT_EQ(next.start().season()->season.name, "Deep Winter");
}

TEST(LiveMetaLayer, ServerAnswersThatAreNotANewerValidDocumentChangeNothing)
{
    struct Case {
        char const* what;
        int status;   // 0: the request fails
        std::string body;
    };
    // Several bodies are dated 2099, so the date alone would let them in and something else has to
    // refuse them. The server error carries a valid newer document, which leaves its status as the
    // reason. The cut at 40 characters falls right after the seasons key and its colon. A tie on
    // the date is refused too: a server document must be strictly newer.
    std::vector<Case> const cases {
        { "network failure", 0, "" },
        { "server error", 500, newerDocument() },
        { "not found", 404, "" },
        { "not JSON", 200, "<html>maintenance</html>" },
        { "cut short", 200, newerDocument().substr(0, 40) },
        { "wrong types", 200, R"({"v":"1","updated":"2099-01-01","seasons":{}})" },
        { "bad id", 200, R"({"v":1,"updated":"2099-01-01","seasons":[{"id":"Bad Id","name":"x","palette":{"base":"#000000"}}]})" },
        { "bad palette", 200, R"({"v":1,"updated":"2099-01-01","seasons":[{"id":"ok","name":"x","palette":{"base":"#fff"}}]})" },
        { "same date", 200, newerDocument("2026-11-28") },
        { "older", 200, newerDocument("2025-01-01") },
        { "no date", 200, R"({"v":1,"seasons":[]})" },
        { "date not text", 200, R"({"v":1,"updated":20991231,"seasons":[]})" },
        { "deep nesting", 200, std::string(100000, '[') },
        { "huge numbers", 200, R"({"v":1e999999,"updated":"2099-01-01","seasons":[]})" },
    };
    for (auto const& c : cases) {
        // A fresh rig for each case, so a document adopted by mistake cannot affect the cases
        // after it.
        LayerRig rig;
        LiveMetaLayer& layer = rig.start();
        if (c.status == 0)
            rig.http.fail(0);
        else
            rig.http.answer(0, c.status, c.body);
        EXPECT_EQ(layer.seasons().updated, "2026-11-28") << c.what;
        EXPECT_EQ(layer.season()->season.name, "Winter") << c.what;
        EXPECT_EQ(rig.stored("tarnel.seasons"), "") << c.what;
        // One entry is the effect from start-up; a second would mean that the season had been
        // worked out again.
        EXPECT_EQ(rig.effects.shown.size(), 1u) << c.what;
    }
}

TEST(LiveMetaLayer, ADocumentThatCannotBeStoredIsNotAdopted)
{
    LayerRig rig;
    LiveMetaLayer& layer = rig.start();
    // Set after start(), so start-up runs normally and the failure hits the save of the server's
    // answer.
    rig.store.fault = testing::StoreFault::Writes;
    rig.http.answer(0, 200, newerDocument());
    // Saving comes before adopting: otherwise this run would show a season that the next start
    // could not find.
    EXPECT_EQ(layer.season()->season.name, "Winter");
}

TEST(LiveMetaLayer, TheStoredDocumentIsUsedWhenValidAndNotOlder)
{
    struct Case {
        char const* what;
        std::string stored;
        char const* seasonName;
    };
    // A stored document wins a tie with the built-in one, while a server document with that same
    // date is turned down. One day older, 2026-11-27, and the built-in one is used.
    std::vector<Case> const cases {
        { "same date as the built-in one", newerDocument("2026-11-28"), "Deep Winter" },
        { "newer", newerDocument("2027-06-01"), "Deep Winter" },
        { "older", newerDocument("2026-11-27"), "Winter" },
        { "invalid", R"({"v":1,"updated":"2099-01-01","seasons":[{"id":"x","name":"x","palette":{"base":"#000000"}}]})", "Winter" },
        { "not JSON", "winter!", "Winter" },
    };
    for (auto const& c : cases) {
        LayerRig rig;
        (void)rig.memory.write("tarnel.seasons", c.stored);
        EXPECT_EQ(rig.start().season()->season.name, c.seasonName) << c.what;
    }
    LayerRig unreadable;
    (void)unreadable.memory.write("tarnel.seasons", newerDocument());
    // Set before start(), so a valid newer document is there but cannot be read. Start-up must
    // fall back to the built-in seasons and not fail.
    unreadable.store.fault = testing::StoreFault::Reads;
    EXPECT_EQ(unreadable.start().season()->season.name, "Winter");
}

TEST(LiveMetaLayer, AnAnswerAfterTheLayerIsGoneIsDropped)
{
    LayerRig rig;
    rig.start();
    // The request is still open at this point, so its callback outlives the layer and must notice
    // that before it touches anything.
    rig.layer.reset();
    rig.http.answer(0, 200, newerDocument());
    EXPECT_EQ(rig.stored("tarnel.seasons"), "");
}

TEST(LiveMetaLayer, PointsAnnounceNewlyClaimableRewardsOnce)
{
    LayerRig rig;
    LiveMetaLayer& layer = rig.start();
    layer.points(6);
    EXPECT_EQ(rig.toasts, std::vector<std::string> {});   // 6 < 10
    // The total becomes 24, past the first tier at 10 but short of the second at 25.
    layer.points(18);
    EXPECT_EQ(rig.toasts, std::vector<std::string> { "Winter reward ready! Open the season to claim it." });
    // 24 -> 30 makes tier 2 claimable, free and premium: still one toast.
    layer.points(6);
    EXPECT_EQ(rig.toasts.size(), 2u);
    // One reward from the first tier, which has no premium one, and two from the second.
    EXPECT_EQ(layer.store()->claimable("winter-2026", layer.track()).size(), 3u);
    layer.points(0);
    // Zero and negative amounts are ignored: the total stays at 30 and does not fall to 18.
    layer.points(-12);
    EXPECT_EQ(layer.store()->record().progress("winter-2026")->pts, 30);
    // Parsed from the saved text, to show that the points reached storage and not just the live
    // record.
    EXPECT_EQ(metaRecordFromText(rig.stored(recordKey)).progress("winter-2026")->pts, 30);
}

TEST(LiveMetaLayer, NoSeasonNoPoints)
{
    // Winter ends on 02-28, so a leap day falls outside it and no other season covers it.
    LayerRig rig("2032-02-29");
    LiveMetaLayer& layer = rig.start();
    EXPECT_FALSE(layer.season());
    EXPECT_TRUE(layer.track().empty());
    EXPECT_EQ(rig.effects.last().kind, "none");
    layer.points(12);
    // Points earned outside a season are dropped without leaving an empty progress entry behind.
    EXPECT_TRUE(layer.store()->record().seasons.empty());
    EXPECT_TRUE(rig.toasts.empty());
}

TEST(LiveMetaLayer, CoinRewardsGoToTheHost)
{
    LayerRig rig;
    LiveMetaLayer& layer = rig.start();
    // Exactly the threshold of the second tier, which is enough to claim it.
    layer.points(25);
    // Tiers are counted from 0, so 1 is the tier at 25 points with 200 coins in its free column.
    EXPECT_EQ(layer.store()->claim("winter-2026", layer.track(), 1, Column::Free), Reward::coins(200));
    EXPECT_EQ(rig.coins, 200);
}

TEST(LiveMetaLayer, EquippedLooksAreReappliedAtStartWhenOwnedAndKnown)
{
    LayerRig rig;
    (void)rig.memory.write(recordKey,
        R"({"v":1,"inv":["winter-scene","candy-letters","fx-winter"],)"
        R"("eq":{"scene":"winter-scene","letters":"candy-letters","fx":"fx-winter","extra":"gone-item"}})");
    rig.start();
    // Two of the four entries reach the host. The effect is not a host look, and gone-item is
    // neither owned nor in the catalogue.
    EXPECT_EQ(rig.applied, (std::vector<std::string> { "scene=winter-scene", "letters=candy-letters" }));

    LayerRig notOwned;
    (void)notOwned.memory.write(recordKey, R"({"v":1,"inv":[],"eq":{"scene":"winter-scene"}})");
    LiveMetaLayer& layer = notOwned.start();
    EXPECT_TRUE(notOwned.applied.empty());
    EXPECT_EQ(layer.equipped("scene"), nullptr);
    // Start-up skips the look without erasing the choice, so the record still names it.
    EXPECT_EQ(*layer.store()->record().equippedId("scene"), "winter-scene");   // left in the record
}

TEST(LiveMetaLayer, EquipAndUnequipLooksAndEffects)
{
    LayerRig rig;
    LiveMetaLayer& layer = rig.start();

    layer.equip(*layer.item("supporter-letters"));   // free: owned on the way
    EXPECT_TRUE(layer.store()->owns("supporter-letters"));
    EXPECT_EQ(rig.applied.back(), "letters=supporter-letters");
    EXPECT_EQ(layer.equipped("letters")->id, "supporter-letters");

    layer.equip(*layer.item("fx-supporter"));
    // The chosen effect is kept in the record's fx field and not among the equipped slots, which
    // is why eq is empty at the end.
    EXPECT_EQ(layer.store()->record().fx, "fx-supporter");
    EXPECT_EQ(rig.effects.last(), (EffectChoice { "stars", goldPalette(), true }));
    EXPECT_EQ(rig.applied.size(), 1u);   // effects never reach the host

    layer.unequip("fx");
    // Taking the effect off means going back to auto, which follows the season: snow in Winter.
    EXPECT_EQ(layer.store()->record().fx, "auto");
    EXPECT_EQ(rig.effects.last().kind, "snow");
    layer.unequip("letters");
    // The host is told about the removal with none, so that it can put its own look back.
    EXPECT_EQ(rig.applied.back(), "letters=none");
    EXPECT_EQ(layer.equipped("letters"), nullptr);

    MetaRecord saved = metaRecordFromText(rig.stored(recordKey));
    EXPECT_EQ(saved.fx, "auto");
    EXPECT_TRUE(saved.eq.empty());
    // Unequipping does not take ownership away: both items stay, in the order they were gained.
    EXPECT_EQ(saved.inv, (std::vector<std::string> { "supporter-letters", "fx-supporter" }));
}

TEST(LiveMetaLayer, DebugModeFetchesNothingAndTheSeasonParameterFixesTheClock)
{
    struct Case {
        char const* query;
        char const* day;   // the clock's day after start
        char const* season;
    };
    // From 2026-12-10 the clock may go forward, to 2027-02-08 for Ramadan, or back, to 2026-06-01
    // for Summer. An unknown id leaves both the clock and the season alone.
    std::vector<Case> const cases {
        { "?debug&season=ramadan", "2027-02-08", "Ramadan" },
        { "?debug&season=halloween", "2026-10-20", "Halloween" },
        { "?debug=1&season=summer", "2026-06-01", "Summer" },
        { "?debug&season=unknown", "2026-12-10", "Winter" },
        { "?debug", "2026-12-10", "Winter" },
    };
    for (auto const& c : cases) {
        LayerRig rig("2026-12-10", c.query);
        LiveMetaLayer& layer = rig.start();
        EXPECT_TRUE(layer.debugMode()) << c.query;
        EXPECT_TRUE(rig.http.requests.empty()) << c.query;
        EXPECT_EQ(dayKeyOf(layer.clock().now()), c.day) << c.query;
        EXPECT_EQ(layer.season()->season.name, c.season) << c.query;
    }

    // Without "debug" in the query the parameter means nothing.
    LayerRig plain("2026-12-10", "?season=ramadan");
    EXPECT_EQ(plain.start().season()->season.name, "Winter");

    // A stored key ending in ".debug" turns debug mode on too.
    LayerRig stored("2026-12-10", "?season=ramadan");
    (void)stored.memory.write("tarnel.debug", "yes");
    EXPECT_TRUE(stored.start().debugMode());
    EXPECT_EQ(stored.layer->season()->season.name, "Ramadan");
}

TEST(LiveMetaLayer, TheDailyGiftPaysItsPointsOnceADayAfterItIsAnnounced)
{
    LayerRig rig;
    LiveMetaLayer& layer = rig.start();
    std::string const key = layer.season()->key;
    std::int64_t const firstTier = layer.track().front().pts;
    // Keeps the subtraction below from going negative, since negative points would not set up the
    // total this test needs.
    ASSERT_GE(firstTier, dailyGiftPoints);
    // Leaves the total short of the first tier by exactly one gift. The points go straight into
    // the store, so the layer has nothing to announce yet.
    layer.store()->addPoints(key, static_cast<double>(firstTier - dailyGiftPoints));
    // Writes to the same list as the layer's toasts, so that their order can be compared.
    auto announce = [&](Reward const&) { rig.toasts.push_back("gift"); };

    auto gift = layer.takeDailyGift(announce);
    ASSERT_TRUE(gift);
    EXPECT_EQ(layer.store()->season(key).pts, firstTier);
    // The gift's own toast first: the reward its points made ready comes after it.
    EXPECT_EQ(rig.toasts, (std::vector<std::string> { "gift", layer.season()->season.name + " reward ready! Open the season to claim it." }));

    // The clock has not moved, so this is a second try on the same day: no gift, no points and no
    // further toast.
    EXPECT_EQ(layer.takeDailyGift(announce), std::nullopt);
    EXPECT_EQ(layer.store()->season(key).pts, firstTier);
    EXPECT_EQ(rig.toasts.size(), 2u);
}

TEST(LiveMetaLayer, SetNowRecomputesTheSeasonAndTheEffect)
{
    LayerRig rig("2026-12-10", "?debug");
    LiveMetaLayer& layer = rig.start();
    EXPECT_TRUE(layer.setNow("2026-10-25"));
    EXPECT_EQ(layer.season()->key, "halloween-2026");
    // The track is rebuilt along with the season: the first tier is at 3 points here, against 10
    // in Winter.
    EXPECT_EQ(layer.track()[0].pts, 3);
    EXPECT_EQ(rig.effects.last().kind, "bats");
    // A fixed day is set to its noon, well away from the change of day on either side.
    EXPECT_EQ(layer.clock().now(), *noonOf("2026-10-25"));
    // Text that is not a date is refused with false, and the earlier day stays in force.
    EXPECT_FALSE(layer.setNow("next tuesday"));
    EXPECT_EQ(layer.season()->key, "halloween-2026");
    // The daily gift follows the same clock.
    EXPECT_TRUE(layer.store()->claimDaily(layer.clock().now()));
    // Had the real day been used, this would read 2026-12-10.
    EXPECT_EQ(layer.store()->record().daily.last, "2026-10-25");
}

TEST(LiveMetaLayer, ChecksForUpdatesOnce2500MsAfterStartButNeverInDebugMode)
{
    LayerRig rig;
    LiveMetaLayer& layer = rig.start();
    // One millisecond before the check is due, to pin the delay exactly.
    rig.time.advance(2499);
    EXPECT_TRUE(rig.bridge.commands.empty());
    EXPECT_EQ(layer.updateStatus(), "");
    rig.time.advance(1);
    // First whether an update failed before this start, then the check itself.
    EXPECT_EQ(rig.bridge.commands, (std::vector<std::string> { "plugin:updater|failed_update", "plugin:updater|check" }));
    EXPECT_EQ(layer.updateStatus(), "current");
    rig.time.advance(60'000);
    // A further minute adds no command, so the check does not repeat.
    EXPECT_EQ(rig.bridge.commands.size(), 2u);

    LayerRig offered;
    // Set before the clock moves, as the bridge reads its answer when the check arrives.
    offered.bridge.checkAnswer = R"({"rid":1,"currentVersion":"0.2.4","version":"0.2.5","available":true})";
    LiveMetaLayer& updating = offered.start();
    offered.time.advance(2500);
    // The install follows in the same clock step, because the bridge replies at once.
    EXPECT_EQ(offered.bridge.commands.back(), "plugin:updater|download_and_install");
    EXPECT_EQ(updating.updateStatus(), "installing");

    LayerRig debug("2026-12-10", "?debug");
    LiveMetaLayer& debugLayer = debug.start();
    debug.time.advance(60'000);
    EXPECT_TRUE(debug.bridge.commands.empty());
    // An empty status means that no check has run, as opposed to current, which is the result of
    // one.
    EXPECT_EQ(debugLayer.updateStatus(), "");
}

TEST(LiveMetaLayer, DebugAccessorShowsTheLiveState)
{
    LayerRig rig("2026-12-10", "?debug");
    LiveMetaLayer& layer = rig.start();
    layer.points(30);
    OrderedJson state = metaDebugJson(layer);
    EXPECT_EQ(state["store"]["seasons"]["winter-2026"]["pts"], 30);
    EXPECT_EQ(state["season"]["key"], "winter-2026");
    // 21 days left in December after the 10th, 31 in January and 28 in February make 80, and today
    // counts as well.
    EXPECT_EQ(state["season"]["daysLeft"], 81);
    EXPECT_EQ(state["season"]["from"], "12-01");
    EXPECT_EQ(state["track"][1], OrderedJson::parse(R"({"pts":25,"free":{"coins":200},"premium":{"item":"winter-scene-deluxe"}})"));
    EXPECT_EQ(state["track"][0]["premium"], nullptr);
    EXPECT_EQ(state["catalogue"].size(), 83u);
    EXPECT_EQ(state["catalogue"][2], OrderedJson::parse(R"({"id":"winter-scene-deluxe","slot":"scene","name":"Winter deluxe scenery",)"
                                                       R"("palette":{"base":"#5b8fd6","deep":"#1c2f5c","light":"#e8f4ff","accent":"#ffe48a","glow":"#ffffff"},)"
                                                       R"("motif":"snowflake","style":"deluxe","season":"winter","note":"Winter Season Pass"})"));
    EXPECT_EQ(state["seasons"]["updated"], "2026-11-28");
    EXPECT_EQ(state["platform"], "windows");
    EXPECT_EQ(state["updateStatus"], "");
    // The 30 points have not been sent anywhere, so the state is dirty while no exchange is under
    // way.
    EXPECT_EQ(state["sync"], OrderedJson::parse(R"({"syncing":false,"dirty":true})"));
    // With no season running the accessor must still work: the season reads as null and the track
    // as an empty list.
    layer.setNow("2032-02-29");
    EXPECT_EQ(metaDebugJson(layer)["season"], nullptr);
    EXPECT_EQ(metaDebugJson(layer)["track"], OrderedJson::array());
}

}
}
