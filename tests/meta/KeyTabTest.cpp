// The player key in the running meta layer: the My key tab in both states, its copy, make and use
// actions with every toast, the field's keys and Enter, and when exchanges run (1200 ms after start,
// on page hide when dirty, after making a key, on a join).
#include "meta/LiveMetaLayer.h"
#include "meta/panel/KeyTab.h"
#include "meta/panel/MetaPanel.h"
#include "meta/sync/PlayerKey.h"
#include "platform/InMemoryKeyValueStore.h"
#include "platform/native/SystemSecureRandom.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/FakeOutside.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingUiSurface.h"
#include "tests/support/TestHostOptions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lexorb {
namespace {

// Builds a running LiveMetaLayer with a MetaPanel on in-memory storage, recorded HTTP, a
// hand-moved clock and a recording surface, then plays the player through that surface. KeyRig
// owns these parts; start() wires them together and openKeyTab() follows it, since the panel does
// not exist before. Records and keys a test wants found at start are written to the store before
// start(). A press or a clock step makes the layer post, the test then answers or fails that
// request by its index, and the outcome is read back as toast text, page text and stored state.
constexpr char otherKey[] = "tk_0123456789abcdefghjk";
// The same key as otherKey in the form shown to players: TAR- replaces tk_, and the 20 characters
// are upper-cased and split into four groups of five.
constexpr char otherShown[] = "TAR-01234-56789-ABCDE-FGHJK";

// The panel factory captures this and the services point at members, so a started rig has to stay
// where it is in memory.
struct KeyRig {
    // Returns the rig itself so that rig.start().openKeyTab() can be chained.
    KeyRig& start()
    {
        layer = std::make_unique<LiveMetaLayer>(MetaServices {
            .store = store,
            .clock = time.clock(),
            .http = http,
            .pageQuery = "",
            .platform = PlatformKind::Web,
            .serverBase = "https://games.example",
            .toast = {},
            .effects = nullptr,
            .timers = &time.timers(),
            .bridge = nullptr,
            .bundles = nullptr,
            .secureRandom = &random,
            .display = &display,
            .makePanel = [this](LiveMetaLayer& owner) -> std::unique_ptr<MetaPanelView> {
                // The raw pointer is taken before ownership passes to the layer, because the tests
                // need MetaPanel's own methods and not just the MetaPanelView interface.
                auto made = std::make_unique<MetaPanel>(owner, PanelServices { surface, time.timers(), nullptr, nullptr, &clipboard });
                panel = made.get();
                return made;
            },
        });
        layer->init(testing::testHostOptions(applied));
        return *this;
    }
    // Opens the Shop on the My key tab.
    void openKeyTab()
    {
        // The page has to be open first: the tab control that is pressed next is part of it.
        panel->open(PanelPage::Shop);
        surface.pressAction("tab", "key");
    }
    // Filters by address because the seasons document is requested through the same client.
    // Positions in this list therefore differ from those in http.requests: with the seasons
    // request at 0 and one sync at 1, this returns a single body at 0.
    std::vector<std::string> syncPosts() const
    {
        std::vector<std::string> out;
        for (auto const& request : http.requests)
            if (request.url.ends_with("/api/sync"))
                out.push_back(request.body);
        return out;
    }
    // Gives the index into http.requests, which is what answer() and fail() take, not a position
    // in syncPosts().
    std::size_t lastSync() const
    {
        // The test compares before it decrements, so two requests are looked at as 1 then 0, and
        // an empty list ends the loop without the unsigned index wrapping.
        for (std::size_t i = http.requests.size(); i-- > 0;)
            if (http.requests[i].url.ends_with("/api/sync"))
                return i;
        // An ASSERT macro cannot be used in a function that returns a value, so the failure is
        // recorded and 0 is returned.
        ADD_FAILURE() << "no sync request";
        return 0;
    }
    // The panel's toast list holds element ids, so the words are looked up on the surface, in the
    // list's order.
    std::vector<std::string> toastTexts()
    {
        std::vector<std::string> out;
        for (std::string const& id : panel->toasts().live())
            out.push_back(surface.textOf(id));
        return out;
    }
    std::string lastToast()
    {
        auto all = toastTexts();
        // With no toast showing this is an empty string, so a check on it fails with a readable
        // mismatch and back() is not called on an empty vector.
        return all.empty() ? "" : all.back();
    }
    // Goes through the field and the button as a player would, so the key tab must be open.
    void useKey(std::string typed)
    {
        surface.type(keyFieldId, std::move(typed));
        surface.pressAction("usekey");
    }

    testing::FakeTime time { "2026-12-10" };
    InMemoryKeyValueStore store;
    testing::FakeHttpClient http;
    testing::FakeDisplayWatch display;
    SystemSecureRandom random;
    testing::RecordingUiSurface surface;
    testing::FakeClipboard clipboard;
    // Declared after the store, clock, client, surface and clipboard it is built on, so it is
    // destroyed before them.
    std::unique_ptr<LiveMetaLayer> layer;
    // Borrowed from the layer, which owns the panel; null until start() has run.
    MetaPanel* panel { nullptr };
    std::vector<std::string> applied;
};

TEST(KeyTab, KeyOffOffersAKeyAndTheFieldWithItsAttributes)
{
    KeyRig rig;
    rig.start().openKeyTab();
    EXPECT_TRUE(rig.surface.withAction("tab", "key")->attribute("aria-current"));
    EXPECT_EQ(rig.surface.withAction("makekey")->textContent(), "Get my tarnel key");
    EXPECT_FALSE(rig.surface.withAction("copykey"));
    EXPECT_FALSE(rig.surface.byId(keyTextId));
    testing::Node* field = rig.surface.byId(keyFieldId);
    // Stops the test here, since the lines below dereference the field.
    ASSERT_TRUE(field);
    EXPECT_EQ(field->attribute("placeholder"), "TAR-XXXXX-XXXXX-XXXXX-XXXXX");
    // The shown form of a 20-character key is 27 characters long, so 40 leaves room for stray
    // spaces in a paste.
    EXPECT_EQ(field->attribute("maxlength"), "40");
    EXPECT_EQ(field->attribute("spellcheck"), "false");
    EXPECT_EQ(field->attribute("autocomplete"), "off");
    EXPECT_EQ(field->attribute("autocapitalize"), "characters");
    EXPECT_EQ(field->attribute("data-enter"), "usekey");
    EXPECT_EQ(rig.surface.withAction("usekey")->textContent(), "Use my key");
    // A new device with the key off never contacts the sync server, not even 1200 ms later or on hide.
    rig.time.advance(5000);
    rig.display.hide();
    EXPECT_TRUE(rig.syncPosts().empty());
    // Two layers are unwrapped: value() says that the read worked, has_value() that the entry is
    // absent. Looking at the tab has not created a player id.
    EXPECT_FALSE(rig.store.read("tarnel.player").value().has_value());
}

TEST(KeyTab, MakeKeyShowsTheKeyAndSyncsAtOnce)
{
    KeyRig rig;
    rig.start().openKeyTab();
    // Given before the key exists, so the device has a balance of its own when the first exchange
    // goes out.
    rig.layer->store()->give(Reward::gems(15));
    rig.surface.pressAction("makekey");
    // The clock has not been moved, so this request came from the press itself and not from the
    // start-up timer.
    ASSERT_EQ(rig.syncPosts().size(), 1u);
    std::string id = *rig.store.read("tarnel.player").value();
    EXPECT_TRUE(isGeneratedPlayerId(id));
    EXPECT_EQ(rig.surface.textOf(keyTextId), displayKey(id));
    EXPECT_EQ(rig.surface.withAction("copykey")->textContent(), "Copy key");
    EXPECT_NE(rig.surface.textOf(MetaPanel::boxId).find("Keep it private: anyone with your key gets your things."), std::string::npos);
    EXPECT_TRUE(rig.layer->syncClient().syncing());
    rig.http.answer(rig.lastSync(), 200, R"({"gems":40})");
    // The answer's balance replaces the local 15: the result is 40, not 55.
    EXPECT_EQ(rig.layer->store()->record().gems, 40);
    // The page was shown again with the answer's balance.
    EXPECT_NE(rig.surface.textOf(MetaPanel::boxId).find("40"), std::string::npos);
    EXPECT_EQ(rig.surface.textOf(keyTextId), displayKey(id));
}

TEST(KeyTab, CopyKeyUsesTheClipboardAndFallsBackToSelecting)
{
    KeyRig rig;
    rig.store.write("tarnel.keyon", "1").value();
    rig.store.write("tarnel.player", otherKey).value();
    // Holds the clipboard's replies back, so the test decides when each copy succeeds or is
    // refused.
    rig.clipboard.answerLater = true;
    rig.start().openKeyTab();
    EXPECT_EQ(rig.surface.textOf(keyTextId), otherShown);
    rig.surface.pressAction("copykey");
    ASSERT_EQ(rig.clipboard.waiting.size(), 1u);
    EXPECT_EQ(rig.clipboard.waiting[0].first, otherShown);
    rig.clipboard.answerWaiting(0, true);
    EXPECT_EQ(rig.clipboard.copied, std::vector<std::string> { otherShown });
    EXPECT_EQ(rig.lastToast(), "Key copied. Keep it somewhere safe.");

    rig.surface.pressAction("copykey");
    // Answered entries stay in the waiting list, so the second press is at index 1 and the third
    // at 2.
    rig.clipboard.answerWaiting(1, false);
    EXPECT_EQ(rig.lastToast(), "Key selected: copy it with your device.");
    EXPECT_NE(std::find(rig.surface.calls.begin(), rig.surface.calls.end(), "selectText " + std::string(keyTextId)), rig.surface.calls.end());

    // Off the tab by the time the clipboard refuses: nothing to select, no toast.
    rig.surface.pressAction("copykey");
    rig.surface.pressAction("tab", "looks");
    // Counted after the tab change, so a difference below could come from nothing but the refusal.
    std::size_t toasts = rig.toastTexts().size();
    rig.clipboard.answerWaiting(2, false);
    EXPECT_EQ(rig.toastTexts().size(), toasts);
}

TEST(KeyTab, UseKeyRefusesWhatIsNotAKeyAndShowsItAsText)
{
    KeyRig rig;
    rig.start().openKeyTab();
    // The 5000 characters go past the field's maxlength of 40, so the check cannot lean on that
    // attribute. The literal holding a control character is split after \x07 because a hex escape
    // takes in as many hex digits as follow, and 56789 would become part of it.
    for (std::string typed : { std::string("hello"), std::string("<img src=x onerror=alert(1)>"), std::string(5000, 'x'),
             std::string("TAR-01234\x07" "56789-ABCDE-FGHJK"), std::string("") }) {
        rig.useKey(typed);
        EXPECT_EQ(rig.lastToast(), "That does not look like a tarnel key. It starts with TAR-.");
    }
    EXPECT_TRUE(rig.syncPosts().empty());
    EXPECT_TRUE(rig.surface.withClass("meta-toast").size() <= 5);
    // Looks for an img element in both the panel and the toasts: typed markup must stay text
    // wherever it might be echoed.
    for (char const* layer : { "meta-panel", "meta-toasts" })
        EXPECT_EQ(rig.surface.byId(layer)->first([](testing::Node const& node) { return node.tag == "img"; }), nullptr);
}

TEST(KeyTab, UseKeyOutcomes)
{
    struct Case {
        char const* name;
        int status;   // 0: the network fails
        std::string body;
        std::string toast;
    } const cases[] = {
        { "not found", 404, "", "That key was not found. Check it and try again." },
        { "offline", 0, "", "No connection right now. Try again in a moment." },
        { "server error", 500, "", "No connection right now. Try again in a moment." },
        { "joined", 200, R"({"gems":250,"inv":["winter-scene"]})", "Welcome back! Your things from that key are here." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRig rig;
        rig.start().openKeyTab();
        // Lower case with spaces for hyphens; the request below must still carry otherKey, so
        // typed text is normalised before it is sent.
        rig.surface.type(keyFieldId, "tar 01234 56789 abcde fghjk");
        EXPECT_TRUE(rig.surface.pressEnter(keyFieldId));   // Enter in the field runs useKey
        EXPECT_EQ(rig.lastToast(), "Checking your key…");
        ASSERT_EQ(rig.syncPosts().size(), 1u);
        auto sent = *parseJsonText(rig.syncPosts()[0]);
        EXPECT_EQ(sent["player"], otherKey);
        EXPECT_EQ(sent["join"], true);
        // Status 0 takes the path where no response arrives, as opposed to a response with an
        // error status.
        if (c.status == 0)
            rig.http.fail(rig.lastSync());
        else
            rig.http.answer(rig.lastSync(), c.status, c.body);
        EXPECT_EQ(rig.lastToast(), c.toast);
        bool joined = c.status == 200;
        // A failed join must leave the device as it was, with the key still off.
        EXPECT_EQ(rig.layer->identity().keyOn(), joined);
        if (joined) {
            EXPECT_EQ(rig.layer->identity().playerId(), otherKey);
            EXPECT_EQ(rig.layer->store()->record().gems, 250);
            EXPECT_TRUE(rig.layer->store()->owns("winter-scene"));
            EXPECT_EQ(rig.panel->shopTab(), ShopTab::Key);
            EXPECT_EQ(rig.surface.textOf(keyTextId), otherShown);
        }
    }
}

TEST(KeyTab, OwnKeyAndAKeyTypedDuringAnExchange)
{
    KeyRig rig;
    rig.store.write("tarnel.keyon", "1").value();
    rig.store.write("tarnel.player", otherKey).value();
    rig.start().openKeyTab();
    // Typed in the shown form while the store holds the tk_ form, so the two are compared after
    // conversion and no request is needed.
    rig.useKey(otherShown);
    EXPECT_EQ(rig.lastToast(), "That is already this device's key.");
    EXPECT_TRUE(rig.syncPosts().empty());

    rig.time.advance(1200);   // the start-up exchange is now under way
    ASSERT_EQ(rig.syncPosts().size(), 1u);
    // Four groups of six, 24 characters against the other key's 20, still pass the shape check:
    // the toast is not the one for malformed keys. The join is turned away because the first
    // exchange is unanswered, and no second request goes out.
    rig.useKey("TAR-ABCDEF-GHJKMN-PQRSTV-WXYZ01");
    EXPECT_EQ(rig.lastToast(), "No connection right now. Try again in a moment.");
    EXPECT_EQ(rig.syncPosts().size(), 1u);
}

TEST(KeyTab, ExchangesRunAtStartAndOnHideWhenDirty)
{
    KeyRig rig;
    rig.store.write("tarnel.keyon", "1").value();
    rig.start();
    // One millisecond short of the delay, so that the next step pins the exact moment.
    rig.time.advance(1199);
    EXPECT_TRUE(rig.syncPosts().empty());
    rig.time.advance(1);
    ASSERT_EQ(rig.syncPosts().size(), 1u);
    // An exchange on a visible page needs no keep-alive; the one on hide below asks for it, as the
    // request has to outlive the page.
    EXPECT_EQ(rig.http.requests[rig.lastSync()].options.keepAlive, KeepAlive::No);
    rig.http.answer(rig.lastSync(), 200, R"({"gems":0})");

    rig.display.hide();   // nothing changed since: not dirty
    EXPECT_EQ(rig.syncPosts().size(), 1u);
    rig.layer->store()->give(Reward::gems(5));
    rig.display.hide();
    ASSERT_EQ(rig.syncPosts().size(), 2u);
    EXPECT_EQ(rig.http.requests[rig.lastSync()].options.keepAlive, KeepAlive::Yes);
    // The delta is the change since the last answer: a balance of 0 then, 5 gems given since.
    EXPECT_EQ((*parseJsonText(rig.syncPosts()[1]))["delta"], 5);
}

TEST(KeyTab, AMergedAnswerReappliesLooksAndRebuildsTheOpenPage)
{
    KeyRig rig;
    rig.store.write("tarnel.keyon", "1").value();
    rig.store.write("tarnel.vm.lexorb", R"({"v":1,"gems":3,"inv":["winter-scene"],"eq":{"scene":"winter-scene"}})").value();
    rig.start();
    rig.panel->open(PanelPage::Season);
    // Collects the canvas ids in document order, to compare the page before and after the merge.
    auto canvasIds = [&rig] {
        std::vector<std::string> ids;
        for (auto* node : rig.surface.root().all([](testing::Node const& node) { return node.tag == "canvas"; }))
            ids.push_back(node->id());
        return ids;
    };
    auto const idsBefore = canvasIds();
    // Without this, two empty lists would compare equal below and prove nothing.
    ASSERT_FALSE(idsBefore.empty());
    // Drops what start-up and opening the page recorded, so the checks below see the effects of
    // the merge alone.
    rig.applied.clear();
    rig.surface.calls.clear();
    rig.time.advance(1200);
    // The first exchange sends the whole balance of 3: the account's 990, those 3 included, is all there is.
    rig.http.answer(rig.lastSync(), 200, R"({"gems":990})");
    EXPECT_EQ(rig.applied, std::vector<std::string> { "scene=winter-scene" });
    EXPECT_NE(rig.surface.textOf(MetaPanel::boxId).find("990"), std::string::npos);
    EXPECT_EQ(rig.panel->page(), PanelPage::Season);
    // Patched in place, with the ids of the page it patches, so that what stays is matched; the focus
    // goes to the box only if the focused control went.
    EXPECT_EQ(canvasIds(), idsBefore);
    auto const& calls = rig.surface.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "patchHtml meta-panel meta-box"), calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](std::string const& call) {
        return call.starts_with("setHtml meta-panel") || call.starts_with("focus ");
    }), 0);
}

// A sync answer that changes the balance sets every gem count on show: the menu's meta bar behind
// the panel and the open page's head, without the menu being built again.
TEST(KeyTab, ASyncAnswerSetsTheGemCountsOnShow)
{
    KeyRig rig;
    rig.store.write("tarnel.keyon", "1").value();
    // This record is already marked as synced with nothing pending, so its 280 is not a first
    // balance to be added to the account.
    rig.store.write("tarnel.vm.lexorb", R"({"v":1,"gems":280,"pend":0,"synced":true,"seq":4})").value();
    rig.start();
    // The rig has no game around it to draw the menu, so the test puts the layer's menu markup on
    // the surface itself.
    rig.surface.setHtml("screen", rig.layer->menuHtml());
    rig.panel->open(PanelPage::Shop);
    ASSERT_EQ(rig.surface.textOf(barGemsId), "280");
    rig.surface.calls.clear();
    rig.time.advance(1200);
    // Lower than the 280 on show, so the counts must follow the answer downwards too.
    rig.http.answer(rig.lastSync(), 200, R"({"gems":30})");
    EXPECT_EQ(rig.surface.textOf(barGemsId), "30");
    EXPECT_EQ(rig.surface.textOf(panelGemsId), "30");
    auto const& calls = rig.surface.calls;
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](std::string const& call) { return call.starts_with("setHtml screen"); }), 0);
}

}
}
