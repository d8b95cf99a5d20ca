// The meta panel and the meta bar on a recording surface: what each page shows for the state of the
// record and the season, what every action pays and changes, the toasts, closing and the keyboard,
// the pictures, and input that names nothing known.
#include "meta/LiveMetaLayer.h"
#include "meta/MetaJson.h"
#include "meta/panel/MetaPanel.h"
#include "meta/sync/SyncRecord.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingElementCanvases.h"
#include "tests/support/RecordingSeasonFx.h"
#include "tests/support/RecordingUiSurface.h"
#include "tests/support/TestHostOptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace lexorb {
namespace {

using testing::Node;

// The store entry under which a test lays a record before the layer starts. It has to match the
// key the layer reads its record from, or withRecord would write an entry that nobody picks up and
// the tests would run on a fresh record.
constexpr char recordKey[] = "tarnel.vm.lexorb";

// Runs a real LiveMetaLayer with a real MetaPanel over fakes for time, storage, HTTP, canvases and
// the page. Building it takes two steps: the constructor fixes just the date and the page query,
// so a test can still lay a record, set the pixel ratio or supply a toast stack before start()
// creates the layer. Anything the layer takes in at its start must be set before that call.
struct PanelRig {
    explicit PanelRig(std::string const& today = "2026-12-10", std::string query = "")
        : time(today)
        , pageQuery(std::move(query))
    {
    }

    // Starts the layer over whatever the store holds now.
    PanelRig& start()
    {
        // Assigning over a running layer would build the new one while the old one still exists,
        // because make_unique finishes before the old pointer is released. A test that restarts
        // therefore resets the layer first, so that the two do not share the store and the surface
        // for a moment.
        layer = std::make_unique<LiveMetaLayer>(MetaServices {
            .store = store,
            .clock = time.clock(),
            .http = http,
            .pageQuery = pageQuery,
            .platform = PlatformKind::Web,
            .serverBase = "https://games.example",
            .toast = {},
            .effects = &effects,
            .makePanel = [this](LiveMetaLayer& owner) -> std::unique_ptr<MetaPanelView> {
                // The shared stack is handed over as it stands when the factory runs. A test that
                // wants one must fill it before start(); otherwise a null pointer goes in here and
                // the panel makes its own.
                auto made = std::make_unique<MetaPanel>(owner, PanelServices { surface, time.timers(), &canvases, nullptr, nullptr, stack.get() });
                // A borrowed pointer for the tests, since the layer owns the panel. It dangles
                // once the layer is reset, until the next start() sets it again.
                panel = made.get();
                return made;
            },
        });
        // The three host callbacks become plain values to check: looks reported as text such as
        // "scene=winter-scene", coins summed up, and closings counted. Coins leave the meta layer
        // through this callback, while gems stay in its own record, which is why tests read
        // rig.coins for one and record().gems for the other.
        layer->init(testing::testHostOptions(applied, [this](int amount) { coins += amount; }, [this] { ++closed; }));
        return *this;
    }
    // A stored record laid under the layer before it starts.
    PanelRig& withRecord(std::string const& json)
    {
        EXPECT_TRUE(store.write(recordKey, json));
        return *this;
    }
    MetaStore& meta() { return *layer->store(); }
    MetaRecord& record() { return meta().record(); }
    // Needs a running season, because the season is dereferenced without a check. Rigs dated
    // 2032-02-29 have none and must not call this.
    std::string const& seasonKey() { return layer->season()->key; }

    // The menu with the meta bar in it, as the host writes it.
    Node* showMenu()
    {
        // Writing the HTML again replaces the menu, so a test that changes the state calls this
        // again and works with the newly returned node, not with one from an earlier call.
        surface.setHtml("screen", "<div class=\"screen menu\">" + layer->menuHtml() + "</div>");
        surface.setClass("screen", "hidden", ClassState::Off);
        // The host offers each press on its screen to the layer first and counts those the layer
        // turns down. A count of 0 after pressing the meta buttons shows that the layer took them.
        surface.onPress("screen", [this](UiPress const& press) { hostPressed += layer->press(press) ? 0 : 1; });
        // Painting has to follow the HTML, since the bar's canvas exists in the page only once the
        // markup is in place.
        layer->paint();
        return surface.byId("screen");
    }
    bool open() { return !surface.hidden(MetaPanel::layerId); }
    Node* box() { return surface.byId(MetaPanel::boxId); }
    std::string title() { return surface.textOf("meta-title"); }
    // Looks inside the panel's box unless another scope is given, so checks on the menu must pass
    // the menu node. A node's text is that of its whole subtree run together with no separator:
    // two neighbouring headings "Free" and "Season Pass" come back as "FreeSeason Pass".
    std::vector<std::string> texts(std::string_view className, Node* scope = nullptr)
    {
        std::vector<std::string> out;
        for (Node* node : surface.withClass(className, scope ? scope : box()))
            out.push_back(node->textContent());
        return out;
    }
    bool has(std::string_view action, std::string_view argument = {})
    {
        Node* node = surface.withAction(action, argument);
        return node != nullptr;
    }
    // Finds a card by the name shown on it. Null means that the current tab does not list the
    // item, which some tests expect; front() relies on each card having a name element.
    Node* card(std::string_view name)
    {
        for (Node* node : surface.withClass("meta-card", box()))
            if (surface.withClass("meta-card-name", node).front()->textContent() == name)
                return node;
        return nullptr;
    }
    // The card's control as the player reads it: "Using", "Use", "Season reward", the price.
    std::string control(std::string_view name)
    {
        // Missing things stay distinguishable: "no card" when the tab does not list the item, and
        // an empty text when the card is there but has neither a button nor a reward note. A
        // failed comparison then says which of the two happened.
        Node* found = card(name);
        if (!found)
            return "no card";
        Node* control = found->first([](Node const& node) { return node.tag == "button" || node.hasClass("meta-reward-note"); });
        return control ? control->textContent() : "";
    }
    // Goes through the surface, as a player's press on something shown would. Tests that need a
    // press which the page no longer offers, or never did, call the panel's onClick directly
    // instead.
    void press(std::string_view action, std::string_view argument = {}, int clickCount = 1)
    {
        surface.pressAction(action, argument, clickCount);
    }
    // The texts come in the order the toasts were raised, oldest first, and toasts that have been
    // removed are not among them.
    std::vector<std::string> toastTexts()
    {
        std::vector<std::string> out;
        for (std::string const& id : panel->toasts().live())
            out.push_back(surface.textOf(id));
        return out;
    }

    testing::FakeTime time;
    std::string pageQuery;
    InMemoryKeyValueStore store;
    testing::FakeHttpClient http;
    testing::RecordingSeasonFx effects;
    testing::RecordingUiSurface surface;
    // Built from the surface, so it must be declared after it.
    testing::RecordingElementCanvases canvases { surface };
    // The page's one stack of toasts, when a test shares it with the game's; else the panel keeps its own.
    std::unique_ptr<Toasts> stack;
    // Declared after the fakes and the toast stack it refers to. Members are destroyed in reverse
    // order, so the layer and its panel go first, while the things they were given still exist.
    // Moving it up would leave them with dead references during teardown.
    std::unique_ptr<LiveMetaLayer> layer;
    MetaPanel* panel { nullptr };
    std::vector<std::string> applied;
    // The sum of what the layer paid out to the host, counted from 0. It is not a balance of the
    // record, and a new start() does not set it back.
    int coins { 0 };
    int closed { 0 };
    int hostPressed { 0 };
};

// Wraps fields into a version 1 record: "gems":340 becomes {"v":1,"gems":340}. The fields must be
// non-empty and have no comma at the end, as the comma after the version is already there.
std::string recordWith(std::string const& fields) { return R"({"v":1,)" + fields + "}"; }

// --- The meta bar ----------------------------------------------------------------------------------

TEST(MetaBar, NothingBeforeInitAndNoPanelWithoutOne)
{
    // This rig is not started. It just lends its store, clock and HTTP fake to a second layer,
    // which gets no panel factory and no init, so the calls below must cope with having neither a
    // season nor a panel.
    PanelRig rig;
    LiveMetaLayer bare(MetaServices { .store = rig.store, .clock = rig.time.clock(), .http = rig.http, .pageQuery = {},
        .platform = PlatformKind::Web, .serverBase = {}, .toast = {} });
    EXPECT_EQ(bare.menuHtml(), "");
    EXPECT_EQ(bare.readyCount(), 0);
    EXPECT_FALSE(bare.panelOpen());
}

TEST(MetaBar, BadgeGlowAndDaysLeft)
{
    PanelRig rig;
    rig.start();
    rig.meta().addPoints(rig.seasonKey(), 10);   // tier 1 reached: one reward waits
    // Two things wait: the reward of tier 1 and today's gift, which has not been taken. The badge
    // on the season button below counts rewards alone and so reads 1, while the gift shows as the
    // glow and the dot on its own button.
    EXPECT_EQ(rig.layer->readyCount(), 2);
    Node* menu = rig.showMenu();

    Node* season = rig.surface.byId("meta-bar-season");
    ASSERT_NE(season, nullptr);
    EXPECT_EQ(season->attribute("data-action"), "meta-season");
    EXPECT_EQ(rig.texts("meta-badge", menu), std::vector<std::string> { "1" });
    // The count includes today: 22 days from 10 to 31 December, 31 in January and 28 in February
    // make 81. On a season's last day it therefore reads 1, not 0.
    EXPECT_NE(season->textContent().find("Snow is falling on tarnel · 81 days left"), std::string::npos);
    EXPECT_EQ(season->variables["--meta-base"], "#5b8fd6");
    EXPECT_EQ(season->variables["--meta-deep"], "#1c2f5c");
    Node* daily = rig.surface.byId("meta-bar-daily");
    EXPECT_TRUE(daily->hasClass("ready"));
    EXPECT_EQ(rig.surface.withClass("meta-dot", daily).size(), 1u);
    EXPECT_NE(rig.surface.textOf("meta-bar-shop").find("Shop"), std::string::npos);
    EXPECT_EQ(rig.surface.withClass("meta-pill", menu).front()->attribute("title"), "Gems");

    // The gift taken and the reward claimed: no glow, no badge.
    rig.meta().claimDaily(rig.time.clock().now());
    rig.meta().claim(rig.seasonKey(), rig.layer->track(), 0, Column::Free);
    // Taking the gift also adds 5 season points. With the 10 from before that makes 15, which does
    // not reach tier 2, so no new reward appears and the count really drops to 0.
    EXPECT_EQ(rig.layer->readyCount(), 0);
    menu = rig.showMenu();
    EXPECT_TRUE(rig.surface.withClass("meta-badge", menu).empty());
    EXPECT_FALSE(rig.surface.byId("meta-bar-daily")->hasClass("ready"));
    EXPECT_TRUE(rig.surface.withClass("meta-dot", menu).empty());
    // The gift of day one pays 10 gems and the free reward of tier 1 pays 20, which makes 30.
    EXPECT_EQ(rig.texts("meta-pill", menu).front(), "Gems: 30");
}

TEST(MetaBar, OneDayLeftAndNoSeasonButtonWithoutASeason)
{
    // The last day of the New Year event, which is shown in place of Winter although the date lies
    // within Winter's run. It also covers the singular "day".
    PanelRig lastDay("2027-01-06");
    lastDay.start();
    lastDay.showMenu();
    EXPECT_NE(lastDay.surface.textOf("meta-bar-season").find("Happy New Year! · 1 day left"), std::string::npos);

    // Winter's 81 days from 10 December end on 28 February, so a leap day falls outside it and
    // nothing is running. The other tests that need a day without a season use this date too.
    PanelRig none("2032-02-29");
    none.start();
    none.showMenu();
    EXPECT_EQ(none.surface.byId("meta-bar-season"), nullptr);
    EXPECT_NE(none.surface.byId("meta-bar-daily"), nullptr);
}

TEST(MetaBar, ItsButtonsOpenThePagesAndOtherPressesStayTheHosts)
{
    PanelRig rig;
    rig.start();
    rig.showMenu();
    // The panel is closed after each page, so the next press has to open it again and cannot pass
    // on a panel left open by the one before.
    for (auto [action, title] : { std::pair { "meta-daily", "Daily gift" }, std::pair { "meta-shop", "Shop" },
                                  std::pair { "meta-season", "Winter season" } }) {
        rig.press(action);
        EXPECT_TRUE(rig.open());
        EXPECT_EQ(rig.title(), title);
        rig.press("close");
    }
    EXPECT_EQ(rig.hostPressed, 0);
    // The bar's own actions carry the prefix "meta-". A plain "daily" belongs to the host, so the
    // layer must answer false and open nothing; otherwise the host's puzzle button would bring up
    // the gift page.
    EXPECT_FALSE(rig.layer->press(UiPress { "daily", "", false, 1 }));   // the host's own daily puzzle
    EXPECT_FALSE(rig.open());
}

// --- Daily gift ------------------------------------------------------------------------------------

struct DayCells {
    // Day numbers as the player counts them, from 1, although the cells are indexed from 0.
    std::vector<int> done;
    // Stays -1 when no cell is marked as current, which is the case once today's gift has been
    // taken.
    int current { -1 };
};

// Reads the state of the week from the classes of the cells on the open gift page. The page must
// be open and up to date, since the box is looked up at the moment of the call.
DayCells dayCells(PanelRig& rig)
{
    DayCells cells;
    auto all = rig.surface.withClass("meta-day", rig.box());
    for (std::size_t day = 0; day < all.size(); ++day) {
        if (all[day]->hasClass("done"))
            cells.done.push_back(static_cast<int>(day) + 1);
        if (all[day]->hasClass("current"))
            cells.current = static_cast<int>(day) + 1;
    }
    return cells;
}

TEST(DailyGiftPage, DaySevenThenDayOne)
{
    PanelRig rig;
    // Six gifts taken, the last one yesterday, so the row is unbroken and today is day seven. With
    // a last date of today the page would offer nothing.
    rig.withRecord(recordWith(R"("daily":{"last":"2026-12-09","step":6,"total":6})")).start();
    rig.panel->open(PanelPage::Daily);
    EXPECT_EQ(rig.title(), "Daily gift");
    EXPECT_EQ(rig.texts("meta-day").size(), 7u);
    EXPECT_TRUE(rig.surface.withClass("meta-day", rig.box())[6]->hasClass("meta-day-big"));
    EXPECT_EQ(dayCells(rig).done, (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(dayCells(rig).current, 7);
    EXPECT_NE(rig.surface.withClass("meta-day", rig.box())[6]->textContent().find("60"), std::string::npos);

    rig.press("take-daily");
    EXPECT_EQ(rig.record().gems, 60);
    // The record was laid without seasons, so this entry was created by the claim itself, and its
    // 5 points come from the gift alone.
    EXPECT_EQ(rig.record().seasons.front().second.pts, 5);   // claimed while Winter runs
    EXPECT_EQ(rig.toastTexts(), std::vector<std::string> { "+60 gems" });
    EXPECT_EQ(dayCells(rig).done, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7 }));
    // Right after the claim the full week stays marked as done and no day is current. The row
    // begins anew when the date changes, not at the moment of claiming.
    EXPECT_EQ(dayCells(rig).current, -1);
    EXPECT_FALSE(rig.has("take-daily"));
    EXPECT_EQ(rig.texts("meta-line").at(1), "Claimed today. Come back tomorrow!");

    // On the next day step 7 wraps round to day one: no cell is done and the first is current. The
    // page is opened again so that it is built for the new date.
    rig.time.jumpDays(1);
    rig.panel->open(PanelPage::Daily);
    EXPECT_TRUE(dayCells(rig).done.empty());
    EXPECT_EQ(dayCells(rig).current, 1);
    EXPECT_TRUE(rig.has("take-daily"));
    EXPECT_TRUE(rig.has("shop"));
}

TEST(DailyGiftPage, WithoutASeasonTheGiftPaysGemsAndNoPoints)
{
    PanelRig rig("2032-02-29");
    rig.start();
    rig.panel->open(PanelPage::Daily);
    rig.press("take-daily");
    EXPECT_EQ(rig.record().gems, 10);
    // Not even an empty season entry may appear. The 5 points that come with a gift have nowhere
    // to go without a running season and are dropped.
    EXPECT_TRUE(rig.record().seasons.empty());
}

TEST(DailyGiftPage, OpensByItselfOnlyWhenAGiftWaitsAndNeverInDebugMode)
{
    PanelRig waiting;
    waiting.start().layer->autoDaily();
    EXPECT_TRUE(waiting.open());
    EXPECT_EQ(waiting.title(), "Daily gift");

    PanelRig taken;
    taken.withRecord(recordWith(R"("daily":{"last":"2026-12-10","step":1})")).start().layer->autoDaily();
    EXPECT_FALSE(taken.open());

    // The flag has to be recognised both on its own and behind another parameter, with or without
    // a value. The date has a gift waiting, so it is debug mode that keeps the panel shut, and in
    // that mode the start sends no request either.
    for (std::string query : { "?debug", "?season=spring&debug=1" }) {
        PanelRig debug("2026-12-10", query);
        debug.start().layer->autoDaily();
        EXPECT_FALSE(debug.open()) << query;
        EXPECT_TRUE(debug.http.requests.empty()) << query;
    }
}

// --- Season page -----------------------------------------------------------------------------------

TEST(SeasonPage, HeroTiersAndClaims)
{
    PanelRig rig;
    rig.start();
    // Far beyond the last tier, which needs 330 points. The bar must stop at 100%, where the plain
    // quotient 1250 / 330 would give about 379%.
    rig.meta().addPoints(rig.seasonKey(), 1250);   // every tier reached; points grouped
    rig.panel->open(PanelPage::Season);
    EXPECT_EQ(rig.title(), "Winter season");
    EXPECT_TRUE(rig.box()->hasClass("wide"));
    EXPECT_EQ(rig.texts("meta-tagline").front(), "Snow is falling on tarnel");
    EXPECT_EQ(rig.texts("meta-note").front(), "81 days left · 1,250 season points");
    EXPECT_EQ(rig.texts("meta-note").at(1), "Play lexorb to earn points: finish games and levels, and claim your daily gift.");
    Node* fill = rig.surface.withClass("meta-progress", rig.box()).front()->children.front().get();
    EXPECT_EQ(fill->variables["--fill"], "100%");
    EXPECT_EQ(fill->variables["--meta-accent"], "#9fd8ff");
    EXPECT_EQ(rig.texts("meta-tier-pts").front(), "10 pts");
    EXPECT_EQ(rig.texts("meta-tier-num").back(), "10");
    EXPECT_EQ(rig.surface.withClass("reached", rig.box()).size(), 10u);
    EXPECT_EQ(rig.texts("meta-tier-head").front(), "FreeSeason Pass");

    // The argument is the tier's index counted from 0, a colon and the column, "p" for the premium
    // reward or "f" for the free one. "1:p" is thus the premium reward of the tier shown as number
    // 2, and the two columns of a tier are claimed separately.
    rig.press("claim", "1:p");   // tier 2's premium: the Winter deluxe scenery
    EXPECT_TRUE(rig.record().owns("winter-scene-deluxe"));
    EXPECT_EQ(rig.toastTexts().back(), "New: Winter deluxe scenery");
    EXPECT_EQ(rig.surface.withClass("claimed", rig.box()).size(), 1u);
    rig.press("claim", "1:f");
    EXPECT_EQ(rig.coins, 200);
    EXPECT_EQ(rig.toastTexts().back(), "+200 coins");
}

// A coin tier that a sync answer says was claimed on another device reads as such here: the coins
// stayed with that device. A tier claimed here reads as claimed, and so does an item tier from there.
TEST(SeasonPage, CoinTiersClaimedOnAnotherDeviceSaySo)
{
    PanelRig rig;
    rig.start();
    rig.meta().addPoints(rig.seasonKey(), 1250);
    rig.panel->open(PanelPage::Season);
    rig.press("claim", "2:f");   // claimed here
    // Remembered before the merge, because the merge marks a 200-coin reward as claimed and must
    // not pay it out here.
    int const coinsHere = rig.coins;
    SyncAnswer answer;
    // The answer repeats the gems held here, so the merge leaves the balance alone and just the
    // claims differ.
    answer.gems = rig.record().gems;
    SeasonProgress theirs;
    theirs.free = { 1 };   // 200 coins
    theirs.prem = { 1 };   // the Winter deluxe scenery
    answer.seasons.emplace_back(rig.seasonKey(), theirs);
    // The last argument accepts whatever id it is asked about, so no item of the answer is dropped
    // as unknown.
    mergeSyncAnswer(rig.meta().record(), answer, {}, [](std::string_view) { return true; });
    // The merge changed the record in memory through a reference. Saving puts it into the store,
    // from which the restart further down reads it back.
    rig.meta().save();
    rig.panel->rebuild();
    EXPECT_EQ(rig.texts("meta-away"), std::vector<std::string> { "Claimed on another device" });
    // Three claims: the free reward of tier 3 made here, and both rewards of tier 2 from the other
    // device. Of these just the coin reward carries the note, since an item is owned on both
    // devices while coins are not.
    EXPECT_EQ(rig.surface.withClass("claimed", rig.box()).size(), 3u);
    EXPECT_EQ(rig.coins, coinsHere);
    // Kept across a restart: the note is part of the stored record.
    rig.layer.reset();
    rig.start();
    rig.panel->open(PanelPage::Season);
    EXPECT_EQ(rig.texts("meta-away").size(), 1u);
}

TEST(SeasonPage, ProgressFillsByTheLastTier)
{
    PanelRig rig;
    rig.start();
    rig.meta().addPoints(rig.seasonKey(), 99);   // 99 of 330
    rig.panel->open(PanelPage::Season);
    EXPECT_EQ(rig.surface.withClass("meta-progress", rig.box()).front()->children.front()->variables["--fill"], "30%");
    // Reached tiers offer their claims, the others nothing yet.
    // Tiers 1 to 4 are reached (70 ≤ 99 < 100): four free rewards and the premium ones of tiers 2 and 4.
    EXPECT_EQ(rig.surface.withClass("meta-small", rig.box()).size(), 6u);
}

TEST(SeasonPage, ClaimAllOnlyWithTwoOrMoreWaiting)
{
    PanelRig rig;
    rig.start();
    // 10 points reach tier 1, which has one reward, the free one. With a single claim waiting, a
    // button for all of them would add nothing.
    rig.meta().addPoints(rig.seasonKey(), 10);
    rig.panel->open(PanelPage::Season);
    EXPECT_FALSE(rig.has("claim-all"));
    EXPECT_TRUE(rig.has("claim", "0:f"));

    rig.meta().addPoints(rig.seasonKey(), 15);   // 25: tier 2 free and premium too
    rig.panel->open(PanelPage::Season);
    ASSERT_TRUE(rig.has("claim-all"));
    rig.press("claim-all");
    EXPECT_EQ(rig.layer->claimable().size(), 0u);
    // The three claims pay into three places: 20 gems from tier 1 into the record, 200 coins from
    // tier 2 to the host, and the deluxe scenery into the owned items. They share a single toast
    // instead of raising one apiece.
    EXPECT_EQ(rig.record().gems, 20);
    EXPECT_EQ(rig.coins, 200);
    EXPECT_TRUE(rig.record().owns("winter-scene-deluxe"));
    EXPECT_EQ(rig.toastTexts(), std::vector<std::string> { "All rewards claimed!" });
    EXPECT_FALSE(rig.has("claim"));
}

TEST(SeasonPage, NextEventAndNoSeason)
{
    struct Case {
        char const* day;
        char const* line;
    };
    // The New Year event starts on 30 December: one day after the 29th, and 29 days after the 1st.
    // In mid May no line is expected, so the search below finds nothing and the text stays empty.
    for (Case const& c : { Case { "2027-12-29", "Next event: New Year in 1 day." }, Case { "2026-12-01", "Next event: New Year in 29 days." },
                           Case { "2027-05-15", "" } }) {
        PanelRig rig(c.day);
        rig.start();
        rig.panel->open(PanelPage::Season);
        std::string found;
        for (std::string const& text : rig.texts("meta-line"))
            if (text.starts_with("Next event"))
                found = text;
        EXPECT_EQ(found, c.line) << c.day;
    }

    PanelRig none("2032-02-29");
    none.start();
    none.panel->open(PanelPage::Season);
    // Without a season the page has its own title and the normal width, and its one line says that
    // nothing is running.
    EXPECT_EQ(none.title(), "Seasons");
    EXPECT_FALSE(none.box()->hasClass("wide"));
    EXPECT_EQ(none.texts("meta-line"), std::vector<std::string> { "No season is running right now." });
}

// --- Shop ------------------------------------------------------------------------------------------

TEST(ShopPage, BuyingWithTooFewAndJustEnoughGems)
{
    struct Case {
        int gems;
        bool bought;
    };
    // The price is 350. With 340 gems the purchase is refused and the balance stays as it was;
    // with exactly 350 it goes through and leaves 0, so the comparison must allow equality.
    for (Case const& c : { Case { 340, false }, Case { 350, true } }) {
        PanelRig rig("2027-03-15");   // Spring: Winter's looks are sold
        rig.withRecord(recordWith(R"("gems":)" + std::to_string(c.gems))).start();
        rig.panel->open(PanelPage::Shop);
        rig.press("tab", "season");
        EXPECT_EQ(rig.control("Winter scenery"), "350");
        rig.press("buy", "winter-scene");
        EXPECT_EQ(rig.record().owns("winter-scene"), c.bought) << c.gems;
        EXPECT_EQ(rig.record().gems, c.bought ? 0 : 340);
        if (c.bought) {
            EXPECT_EQ(rig.toastTexts(), std::vector<std::string> { "Winter scenery is yours!" });
            // Buying also puts the look on: the host is told at once and the card reads "Using"
            // without a further press.
            EXPECT_EQ(rig.applied.back(), "scene=winter-scene");
            EXPECT_EQ(rig.control("Winter scenery"), "Using");
            EXPECT_TRUE(rig.card("Winter scenery")->hasClass("using"));
        } else {
            EXPECT_EQ(rig.toastTexts(), std::vector<std::string> { "Not enough gems yet. Claim your daily gift and season rewards." });
            EXPECT_TRUE(rig.applied.empty());
            EXPECT_EQ(rig.control("Winter scenery"), "350");
        }
    }
}

TEST(ShopPage, NightLooksAreSeasonRewardsWhileTheirSeasonRunsAndSoldAfter)
{
    PanelRig winter;
    winter.start();
    winter.panel->open(PanelPage::Shop);
    winter.press("tab", "season");
    std::vector<std::string> headings = winter.texts("meta-heading");
    EXPECT_EQ(headings, (std::vector<std::string> { "Winter (now)", "From other seasons" }));
    // A note, not a price: while the season runs, its night looks can be earned but not bought. In
    // March the same card asks 350 gems, and its note says which season the look came from.
    EXPECT_EQ(winter.control("Winter night scenery"), "Season reward");
    EXPECT_EQ(winter.control("Winter night letter set"), "Season reward");
    EXPECT_EQ(winter.control("Winter deluxe scenery"), "Use");   // Season Pass looks are free to use
    EXPECT_EQ(winter.control("Spring night scenery"), "350");
    // Two kinds of looks are left out of this tab: the deluxe looks of a season that is not
    // running, and effects, which have a tab of their own.
    EXPECT_EQ(winter.card("Spring deluxe scenery"), nullptr);
    EXPECT_EQ(winter.card("Winter effect"), nullptr);

    PanelRig spring("2027-03-15");
    spring.start();
    spring.panel->open(PanelPage::Shop);
    spring.press("tab", "season");
    EXPECT_EQ(spring.control("Winter night scenery"), "350");
    Node* card = spring.card("Winter night scenery");
    EXPECT_EQ(spring.surface.withClass("meta-note", card).front()->textContent(), "Winter reward");
}

TEST(ShopPage, LooksTabShowsShopSupporterAndOwnedLooksPerSlot)
{
    PanelRig rig;
    rig.withRecord(recordWith(R"("inv":["spring-scene"],"gems":5000)")).start();
    rig.panel->open(PanelPage::Shop);
    EXPECT_EQ(rig.title(), "Shop");
    EXPECT_EQ(rig.texts("meta-choice"), (std::vector<std::string> { "Looks", "Seasons", "Effects", "My key" }));
    EXPECT_TRUE(rig.surface.withAction("tab", "looks")->hasClass("chosen"));
    EXPECT_EQ(rig.texts("meta-heading"), (std::vector<std::string> { "Scenery", "Letter colors" }));
    EXPECT_EQ(rig.texts("meta-card-name").size(), 5u + 5u + 1u);   // four themes and the supporter look each, plus the owned one
    // A season look appears on this tab because the record owns it, and it can be put on straight
    // away. The Aurora scenery is not owned and so shows its price, although 5000 gems would cover
    // it.
    EXPECT_EQ(rig.control("Spring scenery"), "Use");
    EXPECT_EQ(rig.control("Aurora scenery"), "300");
    EXPECT_EQ(rig.control("Supporter letter set"), "Use");
    EXPECT_EQ(rig.texts("meta-line").back(), "Using a look replaces the one picked in the game. Tap \"Using\" to go back to it.");

    rig.press("equip", "spring-scene");
    EXPECT_EQ(rig.control("Spring scenery"), "Using");
    // Putting a look on names the item, taking it off names the slot. The host then hears
    // "scene=none" and can go back to the look picked in the game.
    rig.press("unequip", "scene");
    EXPECT_EQ(rig.control("Spring scenery"), "Use");
    EXPECT_EQ(rig.applied, (std::vector<std::string> { "scene=spring-scene", "scene=none" }));
}

TEST(ShopPage, EffectsOffThenUse)
{
    PanelRig rig;
    rig.start();
    rig.panel->open(PanelPage::Shop);
    rig.press("tab", "fx");
    EXPECT_TRUE(rig.surface.withAction("fx", "auto")->hasClass("chosen"));
    EXPECT_EQ(rig.texts("meta-card-name"), (std::vector<std::string> { "Winter effect", "Golden winter effect", "Spring effect",
                                               "Summer effect", "Autumn effect", "New Year effect", "Halloween effect", "Ramadan effect",
                                               "Eid al-Fitr effect", "Eid al-Adha effect", "Supporter sparkle" }));

    // One field holds the whole choice: "auto" for the season's own effect, "off" for none, or the
    // id of an effect. Choosing one replaces the other, so with "off" no card may still read
    // "Using".
    rig.press("fx", "off");
    EXPECT_EQ(rig.record().fx, "off");
    EXPECT_TRUE(rig.surface.withAction("fx", "off")->hasClass("chosen"));
    EXPECT_EQ(rig.effects.last().kind, "none");
    for (std::string const& name : rig.texts("meta-card-name"))
        EXPECT_NE(rig.control(name), "Using") << name;

    rig.press("equip", "fx-winter-gold");   // a Season Pass effect: free to use
    EXPECT_EQ(rig.record().fx, "fx-winter-gold");
    EXPECT_EQ(rig.control("Golden winter effect"), "Using");
    EXPECT_FALSE(rig.surface.withAction("fx", "off")->hasClass("chosen"));
    EXPECT_FALSE(rig.surface.withAction("fx", "auto")->hasClass("chosen"));
    // The golden effect is the same snow with the gold flag set, so both values are checked; the
    // kind alone would not tell it from the plain winter effect.
    EXPECT_EQ(rig.effects.last().kind, "snow");
    EXPECT_TRUE(rig.effects.last().gold);

    // Taking an effect off goes back to "auto", not to the "off" that was chosen before it.
    rig.press("unequip", "fx");
    EXPECT_EQ(rig.record().fx, "auto");
}

// --- Presses that must not pay twice, or at all --------------------------------------------------

TEST(PanelActions, DoubleClicksPayOnce)
{
    PanelRig rig;
    rig.withRecord(recordWith(R"("gems":1000)")).start();
    rig.meta().addPoints(rig.seasonKey(), 10);
    rig.panel->open(PanelPage::Daily);
    rig.press("take-daily", {}, 1);
    rig.panel->open(PanelPage::Daily);
    rig.press("shop");
    rig.press("buy", "aurora-scene", 1);
    // The second click lands on the rebuilt card, whose control is now "Using".
    rig.press("unequip", "scene", 2);
    EXPECT_EQ(rig.record().eq.size(), 1u);
    // 1000 gems laid in the record, 10 from the gift of day one and 300 for the scenery leave 710.
    // A gift or a purchase counted twice would change the sum.
    EXPECT_EQ(rig.record().gems, 1000 + 10 - 300);

    rig.panel->open(PanelPage::Season);
    rig.press("claim", "0:f", 1);
    rig.panel->onClick(UiPress { "claim", "0:f", false, 1 });   // a second press on the same reward: refused by the state
    EXPECT_EQ(rig.record().gems, 1000 + 10 - 300 + 20);
    // Buying what is owned pays nothing.
    rig.panel->onClick(UiPress { "buy", "aurora-scene", false, 1 });
    EXPECT_EQ(rig.record().gems, 1000 + 10 - 300 + 20);
}

TEST(PanelActions, IdsThatNameNothingChangeNothing)
{
    PanelRig rig;
    rig.withRecord(recordWith(R"("gems":1000)")).start();
    rig.panel->open(PanelPage::Shop);
    // The whole record as text, compared after each press, so a change to a field that nobody
    // thought of is noticed as well.
    std::string const before = metaRecordText(rig.record());
    // Besides names that do not exist, the list has a real look that is not owned, a tier beyond
    // the last one, a tier that is not a number, a claim without a column and a tab that does not
    // exist. The 1000 gems rule out that the purchases fail for lack of money.
    for (UiPress const& press : { UiPress { "buy", "no-such-item" }, UiPress { "equip", "no-such-item" }, UiPress { "equip", "aurora-scene" },
                                  UiPress { "unequip", "hat" }, UiPress { "fx", "sparkles" }, UiPress { "claim", "99:f" },
                                  UiPress { "claim", "x:p" }, UiPress { "claim", "0" }, UiPress { "tab", "keys" },
                                  UiPress { "buy", "supporter-scene", true, 1 } }) {
        rig.panel->onClick(press);
        EXPECT_EQ(metaRecordText(rig.record()), before) << press.action << " " << press.argument;
    }
    EXPECT_TRUE(rig.open());
    EXPECT_EQ(rig.panel->shopTab(), ShopTab::Looks);
    EXPECT_TRUE(rig.applied.empty());
}

// --- Stored and served data that names nothing known ----------------------------------------------

TEST(PanelBadInput, UnknownStoredEffectLookAndSeasonKeyBreakNoPage)
{
    PanelRig rig;
    // Four kinds of unknown data at once: an effect and a scenery that do not exist, a letter set
    // that exists but is not among the owned items, a season key containing markup, and an owned
    // item without a catalogue entry. None of it may reach the host as a look to apply.
    rig.withRecord(recordWith(R"("fx":"fx-nowhere","eq":{"scene":"nope","letters":"aurora-letters"},)"
                              R"("seasons":{"<b>x</b>":{"pts":99999,"free":[0]}},"inv":["nope"])"))
        .start();
    EXPECT_TRUE(rig.applied.empty());
    EXPECT_EQ(rig.effects.last().kind, "snow");   // falls back to the season's own
    rig.showMenu();
    for (PanelPage page : { PanelPage::Daily, PanelPage::Season, PanelPage::Shop }) {
        rig.panel->open(page);
        EXPECT_NE(rig.box(), nullptr);
    }
    for (char const* tab : { "looks", "season", "fx" }) {
        rig.press("tab", tab);
        for (Node* card : rig.surface.withClass("meta-card", rig.box()))
            EXPECT_FALSE(card->hasClass("using"));
    }
    // Neither button is chosen, because the record still holds the unknown effect id and that is
    // neither "auto" nor "off". What is played falls back to the season's effect without the
    // stored choice being rewritten.
    EXPECT_FALSE(rig.surface.withAction("fx", "auto")->hasClass("chosen"));
    EXPECT_FALSE(rig.surface.withAction("fx", "off")->hasClass("chosen"));
}

TEST(PanelBadInput, NamesFromAServerDocumentAreText)
{
    PanelRig rig;
    std::string const evil = "<img src=x onerror=alert(1)>";
    // The pieces after the name use the raw string delimiter x because the palette contains a
    // closing parenthesis followed by a quote, which would end a plain raw string in the middle of
    // the document.
    std::string document = R"({"v":1,"updated":"2026-12-01","seasons":[{"id":"winter","name":")" + evil
        + R"x(","kind":"base","from":"12-01","to":"02-28","motif":"snowflake","particles":"snow","tagline":"<script>x</script>",)x"
          R"x("palette":{"base":"#5b8fd6","deep":"red;background:url(x)","light":"#ffffff","accent":"#9fd8ff","glow":"#ffffff"}}]})x";
    // Must be stored before start(), so that the layer takes its seasons from this document from
    // the beginning.
    EXPECT_TRUE(rig.store.write("tarnel.seasons", document));
    rig.start();
    Node* menu = rig.showMenu();
    rig.panel->open(PanelPage::Season);
    rig.press("shop");
    rig.press("tab", "season");
    // Markup in a name or tagline would show up as an element of its own. Both places that print
    // them are searched, the bar in the menu and the panel, and the checks below then find the
    // same characters as plain text.
    for (Node* scope : { menu, rig.box() }) {
        EXPECT_EQ(scope->first([](Node const& node) { return node.tag == "img" || node.tag == "script"; }), nullptr);
    }
    EXPECT_EQ(rig.texts("meta-heading").front(), evil + " (now)");
    EXPECT_NE(rig.card(evil + " scenery"), nullptr);
    // A colour that is not one never reaches the style sheet (the document's reader put the base in its place).
    EXPECT_EQ(rig.surface.byId("meta-bar-season")->variables["--meta-deep"], "#5b8fd6");
}

// --- Closing, the keyboard, toasts and pictures ---------------------------------------------------

TEST(PanelClosing, CloseButtonBackdropCloseAndEscape)
{
    PanelRig rig;
    rig.start();
    rig.showMenu();

    rig.press("meta-shop", {}, 0);   // from the keyboard
    // While the panel is open, focus is held inside its layer and placed on the box. Closing has
    // to undo both: the trap is released, and focus returns to the button that opened the panel,
    // so a keyboard user goes on from the same place.
    EXPECT_TRUE(rig.surface.trapped.count(MetaPanel::layerId));
    EXPECT_EQ(rig.surface.calls.back(), std::string("focus ") + MetaPanel::boxId);
    EXPECT_EQ(rig.layer->key("a"), KeyOutcome::Default);
    // Escape is consumed while the panel is open, so the host does not act on it as well. Once the
    // panel is closed the same key is left to the host, and so are other keys such as "a" even
    // while it is open.
    EXPECT_EQ(rig.layer->key("Escape"), KeyOutcome::Suppressed);
    EXPECT_FALSE(rig.open());
    EXPECT_EQ(rig.surface.byId(MetaPanel::layerId)->children.size(), 0u);
    EXPECT_FALSE(rig.surface.trapped.count(MetaPanel::layerId));
    EXPECT_EQ(rig.closed, 1);
    EXPECT_EQ(rig.surface.calls.back(), "focus meta-bar-shop");
    EXPECT_EQ(rig.layer->key("Escape"), KeyOutcome::Default);

    rig.press("meta-daily");
    Node* closeButton = rig.surface.withAction("close", {});
    ASSERT_NE(closeButton, nullptr);
    // The first element with `close` is the backdrop; the head's button carries the name.
    Node* headButton = rig.surface.withClass("meta-close", rig.box()).front();
    EXPECT_EQ(headButton->attribute("aria-label"), "Close");
    rig.surface.press(headButton);
    EXPECT_FALSE(rig.open());
    EXPECT_EQ(rig.closed, 2);

    rig.press("meta-season");
    // A press inside the box must not count as one on the backdrop around it, or using the page
    // would close it.
    rig.surface.press(rig.box()->children.front().get());   // inside the box: nothing
    EXPECT_TRUE(rig.open());
    rig.surface.press(rig.surface.withClass("meta-backdrop").front());
    EXPECT_FALSE(rig.open());
    EXPECT_EQ(rig.closed, 3);
}

TEST(PanelClosing, EveryControlIsNamedByWhatItShows)
{
    PanelRig rig;
    rig.withRecord(recordWith(R"("gems":1000,"inv":["candy-scene"])")).start();
    rig.meta().addPoints(rig.seasonKey(), 30);
    // A button's aria-label replaces its content for assistive technology, so it must contain the
    // text the player sees; someone who speaks the visible words then still reaches the button.
    // Buttons without a label are named by their content, and the close button is left out.
    auto check = [&](Node* scope, std::string const& where) {
        for (Node* button : scope->all([](Node const& node) { return node.tag == "button"; })) {
            std::string shown = button->textContent();
            auto label = button->attribute("aria-label");
            if (!label || button->hasClass("meta-close"))
                continue;
            std::string visible;
            // Collects what is visible from the direct children, leaving out those hidden from
            // sight or from assistive technology. The class test looks at the beginning of the
            // attribute, so "visually-hidden" has to be the first class of the child.
            for (auto const& child : button->children)
                if (!child->attribute("class").value_or("").starts_with("visually-hidden") && child->attribute("aria-hidden") != "true")
                    visible += child->textContent();
            EXPECT_NE(label->find(visible), std::string::npos) << where << ": " << *label << " / " << visible;
        }
    };
    check(rig.showMenu(), "menu");
    for (PanelPage page : { PanelPage::Daily, PanelPage::Season, PanelPage::Shop }) {
        rig.panel->open(page);
        check(rig.box(), "page");
    }
    for (char const* tab : { "looks", "season", "fx" }) {
        rig.press("tab", tab);
        check(rig.box(), tab);
    }
}

TEST(MetaToasts, AtMostTwoFadeAndGo)
{
    PanelRig rig;
    rig.start();
    rig.layer->toast("one");
    rig.time.advance(1000);
    rig.layer->toast("two");
    rig.layer->toast("three");
    // The third toast pushes out the oldest at once, without a fade, so two remain. Ids keep
    // counting up and are not reused, which is why the later checks ask for number 2.
    EXPECT_EQ(rig.toastTexts(), (std::vector<std::string> { "two", "three" }));
    EXPECT_EQ(rig.surface.byId("meta-toast-1"), nullptr);

    // Raised at 1000 ms, the second toast begins to leave 2600 ms later and is removed 500 ms
    // after that. Both limits are checked one millisecond before and exactly on time.
    rig.time.advance(2599);
    EXPECT_FALSE(rig.surface.byId("meta-toast-2")->hasClass("leaving"));
    rig.time.advance(1);
    EXPECT_TRUE(rig.surface.byId("meta-toast-2")->hasClass("leaving"));
    rig.time.advance(499);
    EXPECT_NE(rig.surface.byId("meta-toast-2"), nullptr);
    rig.time.advance(1);
    EXPECT_EQ(rig.surface.byId("meta-toast-2"), nullptr);
    EXPECT_TRUE(rig.panel->toasts().live().empty());

    // Points that make a reward claimable announce it here, not through the game.
    rig.layer->points(10);
    EXPECT_EQ(rig.toastTexts(), std::vector<std::string> { "Winter reward ready! Open the season to claim it." });

    rig.layer->notice("Updating <now>");
    EXPECT_FALSE(rig.surface.hidden("meta-notice"));
    EXPECT_NE(rig.surface.textOf("meta-notice").find("Updating <now>"), std::string::npos);
    EXPECT_NE(rig.surface.textOf("meta-notice").find("This takes a few seconds. Your progress is safe."), std::string::npos);
    // A refused update takes it away again, so that the window takes presses.
    rig.layer->clearNotice();
    EXPECT_TRUE(rig.surface.hidden("meta-notice"));
    EXPECT_EQ(rig.surface.textOf("meta-notice"), "");
}

// The game's toasts and the meta layer's in the page's one stack: in the order raised, two at most
// whoever raised them, each in its own layer with its own timing.
TEST(MetaToasts, ShareOneStackWithTheGame)
{
    PanelRig rig;
    // Has to exist before start(), which passes the stack on to the panel.
    rig.stack = std::make_unique<Toasts>(rig.surface, rig.time.timers());
    rig.start();
    // Puts the id of the layer that holds the toast before its text, so one comparison covers the
    // order, the wording and whether the toast sits with the game's or with the meta layer's.
    auto shown = [&rig] {
        std::vector<std::string> out;
        for (std::string const& id : rig.stack->live())
            out.push_back(rig.surface.byId(id)->parent->attribute("id").value_or("") + ": " + rig.surface.textOf(id));
        return out;
    };
    rig.stack->show("Swipe across the letters to make a word.");
    rig.layer->points(10);
    EXPECT_EQ(shown(), (std::vector<std::string> { "toasts: Swipe across the letters to make a word.",
                           "meta-toasts: Winter reward ready! Open the season to claim it." }));

    // Both toasts were raised at 0 ms. The game's begins to leave at 1800 ms, while the meta
    // layer's stays until 2600 ms, so at 2300 ms the first is gone and the second still stands.
    // The numbers in the ids come from one common count: toast-1, then meta-toast-2.
    rig.time.advance(1800);
    EXPECT_TRUE(rig.surface.byId("toast-1")->hasClass("leaving"));
    EXPECT_FALSE(rig.surface.byId("meta-toast-2")->hasClass("leaving"));
    rig.time.advance(500);
    EXPECT_EQ(shown(), std::vector<std::string> { "meta-toasts: Winter reward ready! Open the season to claim it." });

    // A game toast and a meta toast more: the oldest, the meta layer's, goes at once.
    rig.stack->show("A letter costs 20 coins. Find bonus words to fill the jar.");
    rig.layer->toast("+60 gems");
    EXPECT_EQ(shown(), (std::vector<std::string> { "toasts: A letter costs 20 coins. Find bonus words to fill the jar.",
                           "meta-toasts: +60 gems" }));
    EXPECT_EQ(rig.surface.byId("meta-toast-2"), nullptr);
    // The longer of the two lives, 2600 ms on show and 500 ms of fading, after which both toasts
    // must be gone.
    rig.time.advance(3100);
    EXPECT_TRUE(shown().empty());
}

TEST(PanelPictures, EachPaintedOnceAtThePixelRatioUpToTwo)
{
    struct Case {
        double ratio;
        int side;
    };
    // The side is 96 pixels times the ratio: an unknown ratio of 0 counts as 1 and gives 96, 1.5
    // gives 144, and 3 is held at 2 and gives 192. The limit keeps canvases from growing on very
    // dense screens.
    for (Case const& c : { Case { 0, 96 }, Case { 1.5, 144 }, Case { 3, 192 } }) {
        PanelRig rig;
        rig.canvases.ratio = c.ratio;
        rig.start();
        rig.panel->open(PanelPage::Shop);
        auto pictures = rig.box()->all([](Node const& node) { return node.tag == "canvas"; });
        ASSERT_EQ(pictures.size(), 10u);
        for (Node* picture : pictures) {
            auto const& painted = rig.canvases.drawn[picture->id()];
            EXPECT_EQ(painted.times, 1);
            EXPECT_EQ(painted.size, (std::pair { c.side, c.side })) << c.ratio;
        }
        rig.layer->paint();   // nothing new: nothing drawn again
        EXPECT_EQ(rig.canvases.drawn[pictures.front()->id()].times, 1);
        // The first card is the Aurora scenery: drawn at the pixel ratio straight into its canvas,
        // starting with its palette's gradient.
        auto const& element = *rig.canvases.drawn[pictures.front()->id()].context;
        double const scale = c.ratio > 0 ? std::min(c.ratio, 2.0) : 1;
        ASSERT_FALSE(element.calls.empty());
        EXPECT_EQ(element.calls.front(), "scale " + testing::number(scale) + " " + testing::number(scale));
        EXPECT_NE(std::find_if(element.calls.begin(), element.calls.end(), [](std::string const& call) { return call.find("#3ad1b0") != std::string::npos; }),
            element.calls.end());
        EXPECT_TRUE(element.matching("createSurface").empty());
    }

    // Where the page keeps painted canvases, coming back to a tab puts them in place and paints none,
    // also where one picture is shown twice on a page (a season's scenery and letter set share one).
    PanelRig kept;
    kept.canvases.reuseKept = true;
    kept.start();
    kept.panel->open(PanelPage::Shop);
    kept.press("tab", "season");
    EXPECT_EQ(kept.box()->all([](Node const& node) { return node.tag == "canvas"; }).size(), 6u + 32u);
    // Adds up the paintings of all canvases so far. The tests compare totals before and after a
    // change of tab, because a single canvas would not show whether another one had been painted
    // again.
    auto paintedCanvases = [&] {
        int painted = 0;
        for (auto const& [id, canvas] : kept.canvases.drawn)
            painted += canvas.times;
        return painted;
    };
    int const firstVisit = paintedCanvases();
    EXPECT_EQ(kept.canvases.reused, 0);
    kept.press("tab", "looks");
    int const looksAgain = paintedCanvases();
    EXPECT_EQ(looksAgain, firstVisit);   // the Looks tab's ten pictures were kept from the first open
    EXPECT_EQ(kept.canvases.reused, 10);
    kept.press("tab", "season");
    EXPECT_EQ(paintedCanvases(), looksAgain);
    // Ten pictures from going back to the Looks tab and 38 from the second visit to the Seasons
    // tab; the total of paintings stays the same in the meantime.
    EXPECT_EQ(kept.canvases.reused, 10 + 38);

    PanelRig rig;
    rig.start();
    rig.showMenu();
    EXPECT_EQ(rig.canvases.drawn.size(), 1u);   // the season's picture in the bar
    EXPECT_EQ(rig.canvases.drawn.begin()->second.size, (std::pair { 44, 44 }));
}

// Shortly after start, the pictures of the pages not visited yet are painted ahead a few at a time,
// so that a first visit finds them ready; a picture a visit has painted already is not painted twice.
TEST(PanelPictures, PaintedAheadOfTheirFirstVisit)
{
    PanelRig rig;
    rig.canvases.reuseKept = true;
    rig.canvases.ratio = 2;
    rig.start();
    rig.time.advance(299);
    EXPECT_TRUE(rig.canvases.spares.empty()) << "nothing is painted ahead while the first frames go out";
    rig.time.advance(1);
    // The first batch comes 300 ms after start and holds three pictures. Splitting the work up
    // keeps any single step short, so painting ahead does not hold up the frames in between.
    EXPECT_EQ(rig.canvases.spares.size(), 3u) << "a few pictures at a time";
    rig.time.advance(1000);   // 1.3 s after start, when the splash takes its first click
    EXPECT_GT(rig.canvases.spares.size(), 20u);
    // A spare is of use just when it was painted at the page's own ratio, here 2; otherwise the
    // visit would put a picture of the wrong size in place.
    for (auto const& [key, spare] : rig.canvases.spares)
        EXPECT_EQ(spare.context->calls.front(), "scale 2 2") << key;

    rig.panel->open(PanelPage::Shop);
    rig.press("tab", "season");
    rig.panel->open(PanelPage::Season);
    rig.press("shop");
    rig.press("tab", "fx");
    EXPECT_TRUE(rig.canvases.drawn.empty()) << "every picture of every page was put in place, none painted";
    EXPECT_GT(rig.canvases.reused, 0);

    // A visit before the painting ahead gets to its pictures paints them; the painting ahead then
    // passes them over.
    PanelRig early;
    early.canvases.reuseKept = true;
    early.start();
    early.panel->open(PanelPage::Shop);
    early.press("tab", "season");
    // A copy, taken before time moves on, so that the counts after the painting ahead can be
    // compared with those the visit left behind.
    auto const keptByTheVisit = early.canvases.kept;
    ASSERT_FALSE(keptByTheVisit.empty());
    // Long enough for the painting ahead to get through its list. That it has left spares for
    // other pages shows that it did run and passed over the visited pictures one by one, instead
    // of giving up altogether.
    early.time.advance(20'000);
    EXPECT_FALSE(early.canvases.spares.empty());
    for (auto const& [key, count] : keptByTheVisit) {
        EXPECT_FALSE(early.canvases.spares.contains(key)) << key;
        EXPECT_EQ(early.canvases.kept.at(key), count) << key;
    }
}

TEST(RewardText, AsTheToastSaysIt)
{
    CosmeticItem winterScenery;
    winterScenery.id = "winter-scene";
    winterScenery.name = "Winter scenery";
    std::vector<CosmeticItem> catalogue { winterScenery };
    // Gems are written without grouping and coins with it, so the same 1200 reads "+1200 gems" but
    // "+1,200 coins". An item is looked up in the catalogue by its id and announced by its name.
    EXPECT_EQ(rewardedText(Reward::gems(1200), catalogue, "coins"), "+1200 gems");
    EXPECT_EQ(rewardedText(Reward::coins(1200), catalogue, "coins"), "+1,200 coins");
    EXPECT_EQ(rewardedText(Reward::coins(1200), catalogue, ""), "+1,200 coins");
    EXPECT_EQ(rewardedText(Reward::ofItem("winter-scene"), catalogue, "coins"), "New: Winter scenery");
}

// The panel's numbers are grouped the English way whatever the user's locale, which the page's own
// statistics follow instead (the surface's formatCount).
TEST(RewardText, CountsGroupedByThousandsTheEnglishWay)
{
    struct Case { std::int64_t value; char const* shown; };
    // The values sit on both sides of the first comma, and the negative one checks that the sign
    // is not counted as a digit. The smallest 64-bit value is there because its positive
    // counterpart does not fit the type, so grouping must not simply negate the number first.
    for (auto const& [value, shown] : std::initializer_list<Case> {
             { 0, "0" }, { 999, "999" }, { 1000, "1,000" }, { 1234, "1,234" }, { 100000, "100,000" },
             { 1234567, "1,234,567" }, { -12345, "-12,345" },
             { std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808" } })
        EXPECT_EQ(groupedCount(value), shown) << value;
}

}
}
