// The sync exchange over a fake network: what is sent and when nothing is, and how each kind of answer
// is merged into the record — gems by deltas, items and tiers by union, points by maximum, the
// calendar by the later day — with every shape of bad answer leaving the record whole.
#include "meta/sync/SyncClient.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/CountingSecureRandom.h"
#include "tests/support/FailingKeyValueStore.h"
#include "tests/support/FakeHttpClient.h"

#include <gtest/gtest.h>

#include <set>

namespace lexorb {
namespace {

// Where MetaStore keeps the record for the game "lexorb". Tests write here before the store is
// made and read here to see what was saved.
constexpr char recordKey[] = "tarnel.vm.lexorb";
// The id of another account, used as the target of joins.
constexpr char otherKey[] = "tp_abcdefghjkmnpqrstvwxyz01";

struct SyncRig {
    InMemoryKeyValueStore kv;
    testing::CountingSecureRandom random;
    testing::FailingKeyValueStore identityStore { kv };   // the identity's view of the same store
    PlayerIdentity identity { identityStore, random };
    testing::FakeHttpClient http;
    std::unique_ptr<MetaStore> store;
    std::set<std::string, std::less<>> catalogue { "winter-scene", "spring-letters", "fx-snow" };
    int mergedCalls { 0 };
    int refusedCalls { 0 };
    std::vector<SyncResult> results;
    SyncClient client { identity, http, "https://games.example", "lexorb",
        SyncHost {
            .store = [this] { return store.get(); },
            .knownItem = [this](std::string_view id) { return catalogue.contains(id); },
            .merged = [this] { ++mergedCalls; },
            .refused = [this] { ++refusedCalls; },
        } };

    explicit SyncRig(std::string const& stored = "")
    {
        // The record has to be written before the MetaStore is made, which reads it as it starts.
        if (!stored.empty())
            (void)kv.write(recordKey, stored);
        store = std::make_unique<MetaStore>(kv, "lexorb", nullptr);
    }
    MetaRecord const& record() const { return store->record(); }
    void sync(SyncOptions options = {})
    {
        // Every result is collected in order. A call that sends nothing reports at once, while one
        // that sends reports when its answer is given.
        client.sync(std::move(options), [this](SyncResult result) { results.push_back(result); });
    }
    // Fails the test with an exception if there is no request at this index.
    OrderedJson sent(std::size_t index = 0) const { return *parseJsonText(http.requests.at(index).body); }
    void answer(std::string const& body, std::size_t index = 0) { http.answer(index, 200, body); }
};

TEST(SyncClient, NothingIsSentWithTheKeyOffWithoutAStoreOrDuringAnExchange)
{
    SyncRig rig;
    rig.sync();
    EXPECT_TRUE(rig.http.requests.empty());
    EXPECT_FALSE(rig.kv.read("tarnel.player").value().has_value());   // not even an id is made

    rig.identity.setKeyOn();
    // Moved out, so the host's callback gives null while the record itself is kept for later.
    auto store = std::move(rig.store);
    rig.sync();
    EXPECT_TRUE(rig.http.requests.empty());
    rig.store = std::move(store);

    rig.sync();
    rig.sync();   // the first one is still under way
    rig.sync({ .join = otherKey, .keepalive = KeepAlive::No });
    ASSERT_EQ(rig.http.requests.size(), 1u);
    // One result for the key being off, one for the missing store and two for calls during the
    // exchange. The call that did send has no result yet.
    EXPECT_EQ(rig.results, (std::vector { SyncResult::Offline, SyncResult::Offline, SyncResult::Offline, SyncResult::Offline }));
    EXPECT_TRUE(rig.client.syncing());
}

// A record whose `pend` fell short of its balance before its first exchange (here it was lost): the
// whole balance goes to the account and stays on the device; nothing is taken off again.
TEST(SyncClient, AFirstExchangeKeepsGemsThatPendDidNotCount)
{
    struct Case {
        char const* stored;
        bool join;                   // into an account that holds 5000 gems
        std::int64_t pendAfter;
        std::int64_t gemsAfter;
    } const cases[] = {
        { R"({"v":1,"gems":1000})", false, 0, 1000 },
        { R"({"v":1,"gems":1000,"pend":"lost"})", false, 0, 1000 },
        { R"({"v":1,"gems":700,"pend":-300})", false, 0, 700 },
    };
    for (auto const& test : cases) {
        SyncRig rig(test.stored);
        std::int64_t const account = test.join ? 5000 : 0;
        if (!test.join)
            rig.identity.setKeyOn();
        rig.sync({ .join = test.join ? otherKey : "", .keepalive = KeepAlive::No });
        ASSERT_EQ(rig.http.requests.size(), 1u) << test.stored;
        EXPECT_EQ(rig.sent()["delta"], rig.record().gems) << test.stored;
        rig.answer(R"({"gems":)" + std::to_string(account + rig.record().gems) + "}");
        EXPECT_EQ(rig.record().pend, test.pendAfter) << test.stored;
        EXPECT_EQ(rig.record().gems, test.gemsAfter) << test.stored;
        // The next exchange asks the account for no change.
        rig.sync({ .join = {}, .keepalive = KeepAlive::No });
        ASSERT_EQ(rig.http.requests.size(), 2u) << test.stored;
        EXPECT_EQ(rig.sent(1)["delta"], 0) << test.stored;
    }
}

// A join answered while the device cannot store the account's id: nothing is merged and the result is
// offline, so no exchange goes out under the old id with the joined account's numbers.
TEST(SyncClient, AJoinWhoseAccountCannotBeKeptMergesNothing)
{
    SyncRig rig(R"({"v":1,"gems":40,"pend":40})");
    std::string const ownId = rig.identity.playerId();
    // A copy, to compare the whole record with after the failed join.
    MetaRecord const before = rig.record();
    rig.sync({ .join = otherKey, .keepalive = KeepAlive::No });
    // Set only after the request has gone out, so the ids needed for sending could still be made
    // and the failure falls on keeping the joined id. The MetaStore writes straight to `kv` and is
    // not affected, so an unchanged record means the merge was not attempted.
    rig.identityStore.fault = testing::StoreFault::Writes;
    rig.answer(R"({"gems":5040})");
    // Lifted before the checks, so they and the second try see a working store.
    rig.identityStore.fault = testing::StoreFault::None;
    EXPECT_EQ(rig.results, std::vector { SyncResult::Offline });
    EXPECT_EQ(rig.record(), before);
    EXPECT_EQ(rig.mergedCalls, 0);
    EXPECT_EQ(rig.identity.playerId(), ownId);
    EXPECT_FALSE(rig.identity.keyOn());

    // The player's next try repeats the join under the same number.
    rig.sync({ .join = otherKey, .keepalive = KeepAlive::No });
    ASSERT_EQ(rig.http.requests.size(), 2u);
    // A number counts as used only once its answer is merged. The record still has 0, so the
    // repeated join sends 1 again.
    EXPECT_EQ(rig.sent(1)["seq"], 1);
    EXPECT_EQ(rig.sent(1)["player"], otherKey);
}

TEST(SyncClient, FirstExchangeSendsTheWholeBalanceAndSettlesPend)
{
    // Not yet marked as synced, so this is a first exchange.
    SyncRig rig(R"({"v":1,"gems":70,"pend":70,"inv":["winter-scene"],"daily":{"last":"2026-12-01","step":2,"total":9}})");
    rig.identity.setKeyOn();
    rig.sync({ .join = {}, .keepalive = KeepAlive::Yes });
    ASSERT_EQ(rig.http.requests.size(), 1u);
    auto const& request = rig.http.requests[0];
    EXPECT_EQ(request.url, "https://games.example/api/sync");
    EXPECT_EQ(request.options.contentType, "application/json");
    EXPECT_EQ(request.options.keepAlive, KeepAlive::Yes);
    OrderedJson sent = rig.sent();
    EXPECT_EQ(sent["game"], "lexorb");
    EXPECT_EQ(sent["delta"], 70);
    EXPECT_EQ(sent["seq"], 1);
    // An ordinary exchange goes out under the device's own player id.
    EXPECT_EQ(sent["join"], false);
    EXPECT_EQ(sent["player"], rig.identity.playerId());
    EXPECT_EQ(sent["device"], rig.identity.deviceId());
    EXPECT_EQ(sent["inv"], OrderedJson::array({ "winter-scene" }));
    EXPECT_EQ(sent["daily"], (OrderedJson { { "last", "2026-12-01" }, { "step", 2 }, { "total", 9 } }));

    rig.answer(R"({"gems":120,"inv":["winter-scene"]})");
    EXPECT_EQ(rig.results, std::vector { SyncResult::Ok });
    // `pend` gives up what was sent, 70 - 70 = 0, and the balance becomes the account's 120 plus
    // what is still pending.
    EXPECT_EQ(rig.record().pend, 0);
    EXPECT_EQ(rig.record().gems, 120);
    // From now on exchanges send `pend` and no longer the balance.
    EXPECT_TRUE(rig.record().synced);
    EXPECT_EQ(rig.record().seq, 1);
    EXPECT_EQ(rig.mergedCalls, 1);
    EXPECT_FALSE(rig.client.dirty());
    // The signature of the record is remembered after the merge. As long as the two are equal,
    // there is nothing new to send.
    EXPECT_EQ(rig.client.lastSig(), rig.client.sig());
    // Saved: a restart reads the merged record.
    EXPECT_EQ(metaRecordFromText(*rig.kv.read(recordKey).value()).gems, 120);
}

// A join moves no gems itself: what the record had not settled goes to the joined account in an
// ordinary exchange right after, in the epoch the join began.
TEST(SyncClient, AJoinMovesNoGemsAndCarriesWhatIsOwedOver)
{
    struct Case {
        char const* stored;
        std::int64_t carried;   // the follow-up's delta
    } const cases[] = {
        { R"({"v":1,"gems":100,"pend":10,"synced":true,"seq":7})", 10 },
        { R"({"v":1,"gems":1000,"pend":"lost"})", 1000 },   // never synced: the whole balance
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.stored);
        SyncRig rig(c.stored);
        rig.sync({ .join = otherKey, .keepalive = KeepAlive::No });
        OrderedJson sent = rig.sent();
        EXPECT_EQ(sent["delta"], 0);
        EXPECT_EQ(sent["seq"], 1);
        EXPECT_EQ(sent["att"], 1);
        EXPECT_EQ(sent["join"], true);
        EXPECT_EQ(sent["player"], otherKey);
        rig.answer(R"({"gems":500})");
        EXPECT_TRUE(rig.identity.keyOn());
        EXPECT_EQ(rig.identity.playerId(), otherKey);
        ASSERT_EQ(rig.http.requests.size(), 2u);
        OrderedJson follow = rig.sent(1);
        EXPECT_EQ(follow["delta"], c.carried);
        EXPECT_EQ(follow["seq"], 2);
        EXPECT_EQ(follow["ep"], sent["ep"]);
        EXPECT_EQ(follow["join"], false);
        EXPECT_EQ(follow["player"], otherKey);
        EXPECT_EQ(rig.record().gems, 500 + c.carried);   // shown at once
        rig.answer(R"({"gems":)" + std::to_string(500 + c.carried) + "}", 1);
        EXPECT_EQ(rig.results, std::vector { SyncResult::Ok });
        EXPECT_EQ(rig.record().pend, 0);
        EXPECT_EQ(rig.record().gems, 500 + c.carried);
    }
}

// Keys typed in turn (A, then Q, then A again) in one run: each account keeps what it had, and what
// the device spent of A's gems is charged to A before it moves on.
TEST(SyncClient, KeysTypedInTurnChargeEachAccountOnlyWhatIsOwedToIt)
{
    SyncRig rig(R"({"v":1,"gems":0})");
    rig.sync({ .join = otherKey, .keepalive = KeepAlive::No });
    rig.answer(R"({"gems":5000})");
    EXPECT_EQ(rig.http.requests.size(), 1u);   // nothing owed: no follow-up
    ASSERT_TRUE(rig.store->spend(100));

    constexpr char secondKey[] = "tp_zyxwvtsrqpnmkjhgfedcba98";
    rig.sync({ .join = secondKey, .keepalive = KeepAlive::No });
    ASSERT_EQ(rig.http.requests.size(), 2u);
    EXPECT_EQ(rig.sent(1)["player"], otherKey);   // the spend, settled with the account it came from
    EXPECT_EQ(rig.sent(1)["delta"], -100);
    EXPECT_EQ(rig.sent(1)["join"], false);
    rig.answer(R"({"gems":4900})", 1);
    ASSERT_EQ(rig.http.requests.size(), 3u);
    EXPECT_EQ(rig.sent(2)["player"], secondKey);
    EXPECT_EQ(rig.sent(2)["delta"], 0);
    rig.answer(R"({"gems":70})", 2);
    EXPECT_EQ(rig.record().gems, 70);
    EXPECT_EQ(rig.record().pend, 0);

    rig.sync({ .join = otherKey, .keepalive = KeepAlive::No });
    ASSERT_EQ(rig.http.requests.size(), 4u);
    EXPECT_EQ(rig.sent(3)["player"], otherKey);
    EXPECT_EQ(rig.sent(3)["delta"], 0);   // the 70 belong to the second account and stay there
    rig.answer(R"({"gems":4900})", 3);
    EXPECT_EQ(rig.record().gems, 4900);
    EXPECT_EQ(rig.record().pend, 0);
    EXPECT_EQ(rig.http.requests.size(), 4u);
    EXPECT_EQ(rig.results, (std::vector { SyncResult::Ok, SyncResult::Ok, SyncResult::Ok }));
}

// An exchange whose answer never came may still be taken: before a join it is sent again (a higher
// attempt) to the account it was for, and only an answer lets the device move on.
TEST(SyncClient, AnUnansweredAttemptIsSettledBeforeAJoin)
{
    SyncRig rig(R"({"v":1,"gems":30,"pend":12,"synced":true,"seq":4})");
    rig.identity.setKeyOn();
    std::string const own = rig.identity.playerId();
    rig.sync();
    rig.http.fail(0);
    EXPECT_EQ(rig.record().att, 1);
    rig.sync({ .join = otherKey, .keepalive = KeepAlive::No });
    ASSERT_EQ(rig.http.requests.size(), 2u);
    EXPECT_EQ(rig.sent(1)["player"], own);
    EXPECT_EQ(rig.sent(1)["seq"], 5);
    EXPECT_EQ(rig.sent(1)["att"], 2);
    rig.http.fail(1);   // still no answer: the join waits
    EXPECT_EQ(rig.results, (std::vector { SyncResult::Offline, SyncResult::Offline }));
    EXPECT_EQ(rig.identity.playerId(), own);
    EXPECT_EQ(rig.http.requests.size(), 2u);
}

// A record started afresh on a device the server knows counts in an epoch of its own, and an answer
// that took nothing never clears `pend`: a new epoch gets the gems taken.
TEST(SyncClient, ARecordStartedAfreshAndAnAnswerThatTookNothingKeepTheirGems)
{
    SyncRig rig(R"({"v":2,"gems":999})");   // unreadable: a new record
    rig.identity.setKeyOn();
    rig.store->give(Reward::gems(20));
    rig.sync();
    OrderedJson first = rig.sent();
    EXPECT_EQ(first["seq"], 1);
    EXPECT_EQ(first["delta"], 20);
    EXPECT_FALSE(first["ep"].get<std::string>().empty());
    rig.answer(R"({"gems":110,"applied":false})");
    EXPECT_EQ(rig.record().pend, 20);
    ASSERT_EQ(rig.http.requests.size(), 2u);   // sent again at once, in a new epoch
    OrderedJson again = rig.sent(1);
    EXPECT_NE(again["ep"], first["ep"]);
    EXPECT_EQ(again["seq"], 1);
    EXPECT_EQ(again["delta"], 20);
    rig.answer(R"({"gems":130})", 1);
    EXPECT_EQ(rig.results, std::vector { SyncResult::Ok });
    EXPECT_EQ(rig.record().gems, 130);
    EXPECT_EQ(rig.record().pend, 0);

    // Taking nothing twice running is reported as no connection, and still keeps the gems.
    rig.store->give(Reward::gems(5));
    rig.sync();
    rig.answer(R"({"gems":130,"applied":false})", 2);
    rig.answer(R"({"gems":130,"applied":false})", 3);
    EXPECT_EQ(rig.results, (std::vector { SyncResult::Ok, SyncResult::Offline }));
    EXPECT_EQ(rig.record().pend, 5);
    EXPECT_EQ(rig.record().gems, 135);
}

TEST(SyncClient, MergeTable)
{
    // Nothing is pending here, so the balance after a merge is simply the account's answer. Every
    // case starts from this record, and what an answer leaves out must stay as it is here.
    std::string const local = R"({"v":1,"gems":5,"pend":0,"synced":true,"seq":3,"inv":["winter-scene"],)"
                              R"("daily":{"last":"2026-12-05","step":3,"total":10},)"
                              R"("seasons":{"winter-2026":{"pts":40,"free":[0,1],"prem":[]}}})";
    struct Case {
        char const* name;
        std::string answer;
        // Checks what is special to the case. The loop checks the result, the number and the saved
        // record for all of them.
        std::function<void(MetaRecord const&)> check;
    } const cases[] = {
        { "unknown and owned items change nothing; known ones are appended once",
            R"({"gems":5,"inv":["mystery-hat","winter-scene","fx-snow","fx-snow",7,null]})",
            [](MetaRecord const& r) { EXPECT_EQ(r.inv, (std::vector<std::string> { "winter-scene", "fx-snow" })); } },
        { "points by maximum, tiers by union in order",
            R"({"gems":5,"seasons":{"winter-2026":{"pts":25,"free":[1,2],"prem":[3]}}})",
            [](MetaRecord const& r) {
                // The answer has fewer points than the device, so the local 40 stay, while tier 2
                // is added and tier 1 is not doubled.
                auto const* p = r.progress("winter-2026");
                ASSERT_TRUE(p);
                EXPECT_EQ(p->pts, 40);
                EXPECT_EQ(p->free, (std::vector { 0, 1, 2 }));
                EXPECT_EQ(p->prem, (std::vector { 3 }));
            } },
        { "a season missing locally is created; absent fields count as nothing",
            R"({"gems":5,"seasons":{"spring-2027":{"pts":60},"holiday-2026":{}}})",
            [](MetaRecord const& r) {
                // A failed ASSERT leaves only this function, and that is enough to keep the null
                // pointer from being read.
                ASSERT_TRUE(r.progress("spring-2027"));
                EXPECT_EQ(r.progress("spring-2027")->pts, 60);
                ASSERT_TRUE(r.progress("holiday-2026"));
                EXPECT_EQ(r.progress("holiday-2026")->pts, 0);
            } },
        { "an earlier calendar is ignored even with a larger total",
            R"({"gems":5,"daily":{"last":"2026-12-04","step":6,"total":99}})",
            [](MetaRecord const& r) { EXPECT_EQ(r.daily, (DailyState { "2026-12-05", 3, 10, {} })); } },
        { "a later calendar replaces the local one; absent numbers are 0",
            R"({"gems":5,"daily":{"last":"2026-12-09"}})",
            [](MetaRecord const& r) { EXPECT_EQ(r.daily, (DailyState { "2026-12-09", 0, 0, {} })); } },
        { "no lists, no seasons, no calendar: only the balance changes",
            R"({"gems":77})",
            [](MetaRecord const& r) {
                EXPECT_EQ(r.gems, 77);
                EXPECT_EQ(r.inv.size(), 1u);
                EXPECT_EQ(r.progress("winter-2026")->pts, 40);
            } },
        { "wrong types are left out as if absent, nothing goes negative",
            R"({"gems":-40,"inv":{"a":1},"seasons":{"winter-2026":{"pts":-5,"free":[-1,100,"2",1.5,3]},)"
            R"("BAD KEY":{"pts":9},"spring-2027":[1]},"daily":{"last":"zzzz-99-99","step":3}})",
            [](MetaRecord const& r) {
                // A negative balance is a whole number, so the answer is accepted and the value is
                // held to 0.
                EXPECT_EQ(r.gems, 0);
                EXPECT_EQ(r.inv.size(), 1u);
                EXPECT_EQ(r.progress("winter-2026")->pts, 40);
                // Only 3 is taken from the list: -1 and 100 are out of range, "2" is text and 1.5
                // is no whole number. One bad element does not cost the others.
                EXPECT_EQ(r.progress("winter-2026")->free, (std::vector { 0, 1, 3 }));
                EXPECT_FALSE(r.progress("BAD KEY"));
                EXPECT_FALSE(r.progress("spring-2027"));
                // As plain text "zzzz-99-99" sorts after any date, so without a check of its form
                // it would replace the calendar.
                EXPECT_EQ(r.daily.last, "2026-12-05");
            } },
        { "whole numbers written as floats count, zeros with any exponent included",
            R"({"gems":1.2e2,"seasons":{"winter-2026":{"pts":0.5e2},"spring-2027":{"free":[0e300,2.0,0E-30,1e-400]}},)"
            R"("daily":{"last":"2027-01-01","step":0.0e99,"total":1100e-2}})",
            [](MetaRecord const& r) {
                EXPECT_EQ(r.gems, 120);
                EXPECT_EQ(r.progress("winter-2026")->pts, 50);
                ASSERT_TRUE(r.progress("spring-2027"));
                // Four of the five numbers are zeros, 1e-400 being too small for a double, and
                // they make one tier 0. 2.0 counts as 2.
                EXPECT_EQ(r.progress("spring-2027")->free, (std::vector { 0, 2 }));
                EXPECT_EQ(r.daily, (DailyState { "2027-01-01", 0, 11, {} }));
            } },
        { "huge numbers are held to the bounds the server keeps",
            R"({"gems":9007199254740991,"seasons":{"winter-2026":{"pts":9007199254740991}},)"
            R"("daily":{"last":"2027-01-01","step":600,"total":9007199254740991}})",
            [](MetaRecord const& r) {
                // This is 2^53 - 1, the largest balance taken. Points and totals have a lower
                // bound of a thousand million, and the calendar step ends at 6.
                EXPECT_EQ(r.gems, 9007199254740991);
                EXPECT_EQ(r.progress("winter-2026")->pts, 1'000'000'000);
                EXPECT_EQ(r.daily.step, 6);
                EXPECT_EQ(r.daily.total, 1'000'000'000);
            } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        SyncRig rig(local);
        rig.identity.setKeyOn();
        rig.sync();
        rig.answer(c.answer);
        ASSERT_EQ(rig.results, std::vector { SyncResult::Ok });
        // The record had 3, and each merged answer moves it on by one.
        EXPECT_EQ(rig.record().seq, 4);
        c.check(rig.record());
        // Reads the saved text back, so a merge that changed only the record in memory would fail.
        EXPECT_EQ(metaRecordFromText(*rig.kv.read(recordKey).value()), rig.record());
    }
}

TEST(SyncClient, ADeltaBeyondOneRequestGoesInParts)
{
    SyncRig rig(R"({"v":1,"gems":1500000000,"pend":1500000000,"synced":true,"seq":1})");
    rig.identity.setKeyOn();
    rig.sync();
    // One request carries at most a thousand million. The rest stays in `pend` for the next one.
    EXPECT_EQ(rig.sent()["delta"], 1'000'000'000);
    rig.answer(R"({"gems":1000000000})");
    EXPECT_EQ(rig.record().pend, 500'000'000);
    // The unsent 500 million are added to the account's answer, so the player sees the full
    // balance even between the two parts.
    EXPECT_EQ(rig.record().gems, 1'500'000'000);
    rig.sync();
    EXPECT_EQ(rig.sent(1)["delta"], 500'000'000);
}

// An answer with 3000 valid seasons must not let the record grow without limit. It is still
// accepted, and the merge stops adding at the bound.
TEST(SyncClient, ThousandsOfSeasonsStopAtTheServersLimit)
{
    std::string seasons;
    for (int i = 0; i < 3000; ++i)
        seasons += (i ? "," : "") + std::string("\"s") + std::to_string(i) + "-2026\":{\"pts\":1}";
    SyncRig rig;
    rig.identity.setKeyOn();
    rig.sync();
    rig.answer(R"({"gems":1,"seasons":{)" + seasons + "}}");
    EXPECT_EQ(rig.record().seasons.size(), SyncBounds::maxSeasons);
}

TEST(SyncClient, FailuresLeaveTheRecordAndRepeatTheNumber)
{
    struct Case {
        char const* name;
        int status;   // 0: the network fails
        std::string body;
        SyncResult result;
        bool dirtyAfter = true;
    } const cases[] = {
        { "network failure", 0, "", SyncResult::Offline },
        { "server error", 503, R"({"gems":1})", SyncResult::Offline },
        { "bad request: not sent again at every hide", 400, "", SyncResult::Offline, false },
        { "the account is full: not sent again at every hide", 413, "", SyncResult::Offline, false },
        { "too many requests", 429, "", SyncResult::Offline },
        { "no such player", 404, "", SyncResult::Unknown },
        { "not JSON", 200, "<html>", SyncResult::Offline },
        { "not an object", 200, "[1,2]", SyncResult::Offline },
        { "gems as text", 200, R"({"gems":"120"})", SyncResult::Offline },
        { "gems missing", 200, R"({"inv":["fx-snow"]})", SyncResult::Offline },
        { "gems beyond 2^53", 200, R"({"gems":1e300})", SyncResult::Offline },
        { "gems with a fraction", 200, R"({"gems":1.5})", SyncResult::Offline },
        { "a NUL before the rest of the text", 200, std::string(R"({"gems":1})") + '\0' + "<html>", SyncResult::Offline },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const stored = R"({"v":1,"gems":30,"pend":12,"synced":true,"seq":4})";
        SyncRig rig(stored);
        rig.identity.setKeyOn();
        MetaRecord before = rig.record();
        rig.sync();
        if (c.status == 0)
            rig.http.fail(0);
        else
            rig.http.answer(0, c.status, c.body);
        EXPECT_EQ(rig.results, std::vector { c.result });
        before.att = 1;   // the attempt is counted, and kept
        before.ep = rig.record().ep;
        EXPECT_EQ(rig.record(), before);
        EXPECT_EQ(metaRecordFromText(*rig.kv.read(recordKey).value()), before);
        EXPECT_EQ(rig.mergedCalls, 0);
        EXPECT_EQ(rig.client.dirty(), c.dirtyAfter);
        EXPECT_EQ(rig.refusedCalls, c.dirtyAfter ? 0 : 1);
        // The retry sends the same number and delta as the next attempt, so the server counts the
        // gems once and never takes the first copy after it.
        rig.sync();
        ASSERT_EQ(rig.http.requests.size(), 2u);
        EXPECT_EQ(rig.sent(1)["seq"], 5);
        EXPECT_EQ(rig.sent(1)["att"], 2);
        EXPECT_EQ(rig.sent(1)["delta"], 12);
        rig.answer(R"({"gems":42})", 1);
        EXPECT_EQ(rig.record().gems, 42);
        EXPECT_EQ(rig.record().pend, 0);
        EXPECT_EQ(rig.record().att, 0);
    }
}

TEST(SyncClient, ChangesMadeDuringAnExchangeSurviveIt)
{
    // The request takes 10 pending gems with it. The changes below happen between sending and the
    // answer.
    SyncRig rig(R"({"v":1,"gems":30,"pend":10,"synced":true,"seq":2,"inv":[]})");
    rig.identity.setKeyOn();
    rig.sync();
    rig.store->give(Reward::gems(5));
    EXPECT_TRUE(rig.store->spend(2));
    rig.store->give(Reward::ofItem("spring-letters"));
    rig.store->addPoints("winter-2026", 8);
    rig.answer(R"({"gems":100,"inv":["fx-snow"],"seasons":{"winter-2026":{"pts":3}}})");
    // 10 + 5 - 2 = 13 were pending when the answer came. Only the 10 that were sent are taken off,
    // which leaves 3. Setting `pend` to 0 would lose these gems.
    EXPECT_EQ(rig.record().pend, 3);
    // The account's 100 plus the 3 still pending.
    EXPECT_EQ(rig.record().gems, 103);
    // The item gained meanwhile keeps its place, and the one from the answer is appended after it.
    EXPECT_EQ(rig.record().inv, (std::vector<std::string> { "spring-letters", "fx-snow" }));
    // The maximum is taken against the record as it is now, so the 8 new points outlast the 3 in
    // the answer.
    EXPECT_EQ(rig.record().progress("winter-2026")->pts, 8);
    EXPECT_FALSE(rig.client.dirty());   // settled for this run; the 3 gems go with the next exchange
    rig.store->give(Reward::gems(1));
    EXPECT_TRUE(rig.client.dirty());
}

TEST(SyncClient, EmptyIdsSendNothing)
{
    // A store that refuses everything gives no ids, and a join without a device id sends nothing.
    SyncRig rig;
    // Fails reads as well as writes, so an id can be neither found nor kept.
    struct RefusingStore final : KeyValueStore {
        Result<std::optional<std::string>> read(std::string_view) const override { return Error { "no" }; }
        Result<Ok> write(std::string_view, std::string_view) override { return Error { "no" }; }
        Result<Ok> remove(std::string_view) override { return Error { "no" }; }
        Result<std::vector<std::string>> keys() const override { return Error { "no" }; }
    } refusing;
    testing::CountingSecureRandom random;
    PlayerIdentity broken(refusing, random);
    // A second client on the same network double. Its record store is there and the join needs no
    // key, so the missing ids are the only reason left for sending nothing.
    SyncClient client(broken, rig.http, "https://games.example", "lexorb",
        SyncHost { .store = [&] { return rig.store.get(); }, .knownItem = [](std::string_view) { return true; }, .merged = [] { } });
    std::vector<SyncResult> results;
    client.sync({ .join = otherKey, .keepalive = KeepAlive::No }, [&](SyncResult r) { results.push_back(r); });
    EXPECT_TRUE(rig.http.requests.empty());
    EXPECT_EQ(results, std::vector { SyncResult::Offline });
    // Giving up before sending must not leave the client marked as busy, or every later call would
    // be turned away.
    EXPECT_FALSE(client.syncing());
}

}
}
