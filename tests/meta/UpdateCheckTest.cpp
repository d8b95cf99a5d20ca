// The page's update check on each platform: the desktop host's update service over the bridge (with
// its progress channel), the mobile shell's bundle service, and the open web.
#include "meta/updates/UpdateCheck.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/FakeHttpClient.h"

#include <gtest/gtest.h>

#include <map>

namespace lexorb {
namespace {

using testing::FakeHttpClient;

// Answers each command from a script; keeps the callbacks so a test can send channel messages.
class ScriptedBridge final : public HostBridge {
public:
    // Keyed by command name. A command with no entry gets an "unknown command" error, and that is
    // what plugin:updater|failed_update receives in the tests that don't script it.
    std::map<std::string, Result<std::string>> answers;
    std::vector<std::pair<std::string, nlohmann::json>> invoked;
    // Holds the callbacks registered and not yet unregistered, so an empty map after a call shows
    // that the client gave its callback back.
    std::map<int, std::function<void(std::string const&)>> callbacks;
    // Runs while download_and_install is in flight, before its answer (the host's progress).
    std::function<void(int callbackId)> duringInstall;

    // Answers before returning, so a desktop check has run to its end, follow-up commands
    // included, by the time Fixture::run returns.
    void invoke(std::string const& command, std::string const& argsJson, Answer done) override
    {
        // Recorded before anything else: the install hook below reads its arguments from the last
        // entry, and a command sent from inside done lands after this one, which keeps the list in
        // sending order.
        invoked.emplace_back(command, nlohmann::json::parse(argsJson));
        // onEvent carries the id that registerCallback returned. The hook has to run before done,
        // since the client drops that callback once the answer is in.
        if (command == "plugin:updater|download_and_install" && duringInstall)
            duringInstall(invoked.back().second["onEvent"].get<int>());
        auto answer = answers.find(command);
        done(answer != answers.end() ? answer->second : Result<std::string>(Error { "unknown command " + command }));
    }
    int registerCallback(std::function<void(std::string const&)> callback) override
    {
        callbacks[++m_lastId] = std::move(callback);
        return m_lastId;
    }
    void unregisterCallback(int id) override { callbacks.erase(id); }

private:
    // Incremented before use, so the first id handed out is 41, which cannot be mistaken for the
    // offer's rid of 3.
    int m_lastId { 40 };
};

// A bundle service that answers each call at once. Its switchNow restarts nothing, so a test
// carries on after a switch and can run a second check as if the old bundle had come back.
class ScriptedBundles final : public BundleService {
public:
    bool isAvailable { true };
    bool ready { false };
    // Empty unless a test fills it, which makes a newer manifest version go through download.
    Result<std::vector<Bundle>> bundles { std::vector<Bundle> {} };
    // Logs switches, downloads and queued bundles with their arguments; listBundles and
    // reportReady leave no entry here.
    std::vector<std::string> calls;

    bool available() const override { return isAvailable; }
    void reportReady() override { ready = true; }
    void listBundles(Done<std::vector<Bundle>> done) override { done(bundles); }
    void switchNow(std::string const& id, Done<Ok> done) override
    {
        calls.push_back("switch " + id);
        done(Ok {});
    }
    void download(std::string const& url, std::string const& version, std::string const& sha256, Done<Bundle> done) override
    {
        calls.push_back("download " + url + " " + version + " " + sha256);
        // The fixed id "fresh" marks a downloaded bundle, so a later "next fresh" shows that the
        // download itself was queued and not a listed bundle.
        done(Bundle { "fresh", version, "downloaded" });
    }
    void useAtNextStart(std::string const& id, Done<Ok> done) override
    {
        calls.push_back("next " + id);
        done(Ok {});
    }
};

// One page with its services. The store and the logs last as long as the fixture, so a second run
// sees what the first one left behind. bridge must stay declared before client, which is built
// from it.
struct Fixture {
    ScriptedBridge bridge;
    UpdateClient client { bridge };
    ScriptedBundles bundles;
    FakeHttpClient http;
    InMemoryKeyValueStore store;
    std::vector<std::string> notices;
    int noticesCleared { 0 };
    std::vector<std::string> toasts;
    // Empty until the check reports, so a check that never answers fails its comparison instead of
    // matching some text.
    std::optional<std::string> result;

    // Starts one check. On Android it returns with the manifest request still waiting, and the
    // test must answer or fail that request through http before reading result. The callbacks hold
    // this, so the fixture has to outlive the check.
    void run(PlatformKind platform, bool withBundles = true)
    {
        // Without this, a second run that never reported would pass on the first run's result.
        result.reset();
        checkForUpdate(
            UpdateCheckServices { .platform = platform, .client = &client, .bundles = withBundles ? &bundles : nullptr, .http = http,
                .store = store, .notice = [this](std::string const& text) { notices.push_back(text); },
                .clearNotice = [this] { ++noticesCleared; },
                .toast = [this](std::string const& text) { toasts.push_back(text); } },
            UpdateCheckRequest { .game = "lexorb", .title = "lexorb", .currentVersion = "0.2.4", .baseUrl = "https://games.tarnel.example" },
            [this](std::string text) { result = std::move(text); });
    }
};

// A release one step above the fixture's 0.2.4. Its rid has to come back in the install command's
// arguments.
constexpr char offer[] = R"({"rid":3,"currentVersion":"0.2.4","version":"0.2.5","date":null,"body":"Faster.","rawJson":{},"available":true})";

TEST(UpdateCheck, DesktopInstallsUnderTheNotice)
{
    Fixture fixture;
    // The failed_update report is left unscripted, so its error answer must not stop the check
    // that follows.
    fixture.bridge.answers.emplace("plugin:updater|check", std::string(offer));
    fixture.bridge.answers.emplace("plugin:updater|download_and_install", std::string("null"));
    fixture.run(PlatformKind::Desktop);
    EXPECT_EQ(fixture.result, "installing");
    EXPECT_EQ(fixture.notices, std::vector<std::string> { "Updating lexorb to version 0.2.5\u2026" });
    // Three commands in order: the failure report, the check, then the install, whose arguments
    // are read from index 2 below.
    ASSERT_EQ(fixture.bridge.invoked.size(), 3u);
    EXPECT_EQ(fixture.bridge.invoked[0].first, "plugin:updater|failed_update");
    auto const& args = fixture.bridge.invoked[2].second;
    EXPECT_EQ(args["rid"], 3);
    EXPECT_EQ(args["headers"], nlohmann::json::object());
    EXPECT_TRUE(fixture.bridge.callbacks.empty()) << "the channel's callback is dropped after the answer";
}

TEST(UpdateCheck, DesktopSaysOnceThatTheLastUpdateFailed)
{
    struct Case {
        char const* name;
        Result<std::string> report;
        Result<std::string> check;
        char const* result;
        std::vector<std::string> toasts;
    } const cases[] = {
        // The restarted copy's check refuses the failed version before any notice; the report alone speaks.
        { "failed, then refused", std::string(R"json({"version":"0.2.6","reason":"its installer did not finish (status 1: no room left)"})json"),
            Error { "the update to 0.2.6 failed earlier and is tried again at the next start" },
            "error: the update to 0.2.6 failed earlier and is tried again at the next start",
            { "lexorb could not update to version 0.2.6: its installer did not finish (status 1: no room left)" } },
        { "failed, nothing newer now", std::string(R"({"version":"0.2.6","reason":"its installer did not finish"})"), std::string("null"),
            "current", { "lexorb could not update to version 0.2.6: its installer did not finish" } },
        { "nothing failed", std::string("null"), std::string("null"), "current", {} },
        { "a host without the report", Error { "unknown command" }, std::string("null"), "current", {} },
        { "a report without its reason", std::string(R"({"version":"0.2.6"})"), std::string("null"), "current", {} },
    };
    // A new fixture for each case, so that one case's toasts and commands don't count towards the
    // next.
    for (auto const& test : cases) {
        Fixture fixture;
        fixture.bridge.answers.emplace("plugin:updater|failed_update", test.report);
        fixture.bridge.answers.emplace("plugin:updater|check", test.check);
        fixture.run(PlatformKind::Desktop);
        EXPECT_EQ(fixture.result, test.result) << test.name;
        EXPECT_EQ(fixture.toasts, test.toasts) << test.name;
        EXPECT_TRUE(fixture.notices.empty()) << test.name;
        ASSERT_FALSE(fixture.bridge.invoked.empty()) << test.name;
        // With check as the last command, the row also shows that no install was sent after it.
        EXPECT_EQ(fixture.bridge.invoked.back().first, "plugin:updater|check") << test.name << ": the check runs all the same";
    }
}

// Follows the check and the install through their refusals. The failure report is unscripted here,
// so each toast expected comes from the install.
TEST(UpdateCheck, DesktopOutcomes)
{
    struct Case {
        char const* name;
        Result<std::string> check;
        Result<std::string> install;
        char const* result;
        bool notice;
        std::vector<std::string> toasts;   // after a refused download the notice goes and these say why
    } const cases[] = {
        { "nothing newer", std::string("null"), std::string("null"), "current", false, {} },
        { "check refused", Error { "lexorb was not installed by its installer" }, std::string("null"),
            "error: lexorb was not installed by its installer", false, {} },
        { "signature refused", std::string(offer), Error { "the signature does not match the download" },
            "error: the signature does not match the download", true,
            { "lexorb could not update to version 0.2.5: the signature does not match the download" } },
        { "not json", std::string("<html>"), std::string("null"), "error: the update service answered with something that is not JSON", false, {} },
        { "no release", std::string(R"({"version":"0.2.5"})"), std::string("null"), "error: the update service answered without a release", false, {} },
    };
    for (auto const& test : cases) {
        Fixture fixture;
        fixture.bridge.answers.emplace("plugin:updater|check", test.check);
        // Used by the "signature refused" row alone; the other rows end at the check, before an
        // install is sent.
        fixture.bridge.answers.emplace("plugin:updater|download_and_install", test.install);
        fixture.run(PlatformKind::Desktop);
        EXPECT_EQ(fixture.result, test.result) << test.name;
        EXPECT_EQ(fixture.notices.size(), test.notice ? 1u : 0u) << test.name;
        // A toast is expected exactly where an install was refused, so the same column tells
        // whether the notice had to be cleared.
        EXPECT_EQ(fixture.noticesCleared, test.toasts.empty() ? 0 : 1) << test.name << ": a refusal leaves the game playable";
        EXPECT_EQ(fixture.toasts, test.toasts) << test.name;
    }
}

// The channel hands messages on by index, whatever order they arrive in. Here 1 and 3 are held, 0
// releases "a" and then "b", and 2 releases "c" and then the end waiting at 3.
TEST(UpdateCheck, ProgressArrivesInOrderAndTheChannelEnds)
{
    std::vector<nlohmann::json> seen;
    ProgressChannel channel([&](nlohmann::json const& message) { seen.push_back(message); });
    channel.receive({ { "index", 1 }, { "message", "b" } });
    EXPECT_TRUE(seen.empty()) << "message 1 waits for message 0";
    // The end has an index of its own and takes effect when its turn comes, so the channel is
    // still open while message 2 is missing.
    channel.receive({ { "index", 3 }, { "end", true } });
    channel.receive({ { "index", 0 }, { "message", "a" } });
    EXPECT_EQ(seen, (std::vector<nlohmann::json> { "a", "b" }));
    EXPECT_FALSE(channel.ended());
    channel.receive({ { "index", 1 }, { "message", "again" } });   // already delivered
    // A packet that is not an object is dropped without disturbing the count: index 2 is still the
    // next one delivered.
    channel.receive("not a packet");
    channel.receive({ { "index", 2 }, { "message", "c" } });
    EXPECT_EQ(seen, (std::vector<nlohmann::json> { "a", "b", "c" }));
    EXPECT_TRUE(channel.ended());
    channel.receive({ { "index", 4 }, { "message", "late" } });
    EXPECT_EQ(seen.size(), 3u);

    // Through the client: the host's messages reach the channel registered for the call.
    Fixture fixture;
    fixture.bridge.answers.emplace("plugin:updater|download_and_install", std::string("null"));
    std::vector<nlohmann::json> progress;
    // Runs inside invoke, while the callback is still registered; at() throws if the client passed
    // an id it had not registered.
    fixture.bridge.duringInstall = [&](int id) {
        // Sent in the wrong order on purpose: "Progress" at index 1 has to wait for "Started" at
        // index 0.
        fixture.bridge.callbacks.at(id)(R"({"index":1,"message":{"event":"Progress"}})");
        fixture.bridge.callbacks.at(id)(R"({"index":0,"message":{"event":"Started"}})");
    };
    std::optional<Result<Ok>> installed;
    fixture.client.downloadAndInstall(UpdateOffer { .rid = 3, .currentVersion = "0.2.4", .version = "0.2.5", .date = {}, .body = {}, .rawJson = {} },
        [&](Result<Ok> result) { installed = result; }, [&](nlohmann::json const& message) { progress.push_back(message["event"]); });
    ASSERT_TRUE(installed && installed->isOk());
    EXPECT_EQ(progress, (std::vector<nlohmann::json> { "Started", "Progress" }));
}

TEST(UpdateCheck, MobileShellSwitchesOnceThenQueues)
{
    Fixture fixture;
    // Both bundles have the manifest's version, but the first is in state "error", so b7 must be
    // the one picked.
    fixture.bundles.bundles = std::vector<Bundle> { { "old", "0.2.5", "error" }, { "b7", "0.2.5", "downloaded" } };
    fixture.run(PlatformKind::Android);
    ASSERT_EQ(fixture.http.requests.size(), 1u);
    EXPECT_EQ(fixture.http.requests[0].url, "https://games.tarnel.example/updates/lexorb/android.json");
    // Readiness is reported before the manifest has been answered, so it does not depend on the
    // network.
    EXPECT_TRUE(fixture.bundles.ready);
    fixture.http.answer(0, 200, R"({"version":"0.2.5","url":"https://cdn/b.zip","sha256":"ab12"})");
    EXPECT_EQ(fixture.result, "switching");
    // The whole list is compared, which also shows that nothing was downloaded while a usable
    // bundle was at hand.
    EXPECT_EQ(fixture.bundles.calls, std::vector<std::string> { "switch b7" });
    // This mark, kept per game, is what makes the next run queue 0.2.5 instead of switching to it
    // again.
    EXPECT_EQ(fixture.store.read("tarnel.update.tried.lexorb").value(), "0.2.5");

    // Back on the old bundle: the same version is queued for the next start, not switched to again.
    fixture.run(PlatformKind::Android);
    // Request 1, because the fixture's first run already used request 0.
    fixture.http.answer(1, 200, R"({"version":"0.2.5","url":"https://cdn/b.zip","sha256":"ab12"})");
    EXPECT_EQ(fixture.result, "queued");
    EXPECT_EQ(fixture.bundles.calls.back(), "next b7");
    // One toast over both runs: the switch said nothing and the queueing did.
    EXPECT_EQ(fixture.toasts, std::vector<std::string> { "lexorb 0.2.5 is ready. It starts next time you open the game." });
}

// In the row with 0.2.10, the last piece is compared as 10 against 4, so it is newer, though as
// text "10" sorts before "4". No bundle is listed, so it is downloaded and then queued.
TEST(UpdateCheck, MobileShellOutcomes)
{
    struct Case {
        char const* name;
        bool withBundles;
        bool available;
        std::optional<std::pair<int, std::string>> answer;   // none: the request fails
        char const* result;
        // Null means that the bundle service must have logged no call at all.
        char const* lastCall;
    } const cases[] = {
        { "no service", false, true, std::pair { 200, "{}" }, "no-plugin", nullptr },
        { "service not available", true, false, std::pair { 200, "{}" }, "no-plugin", nullptr },
        { "manifest missing", true, true, std::pair { 404, "" }, "no-manifest", nullptr },
        { "request failed", true, true, std::nullopt, "error: network down", nullptr },
        { "not json", true, true, std::pair { 200, "<html>" }, "error: the bundle manifest is not a JSON object", nullptr },
        { "same version", true, true, std::pair { 200, R"({"version":"0.2.4","sha256":"ab"})" }, "current", nullptr },
        { "no version", true, true, std::pair { 200, R"({"sha256":"ab"})" }, "current", nullptr },
        { "older pieces as numbers", true, true, std::pair { 200, R"({"version":"0.2.10","url":"https://cdn/c.zip","sha256":"cd"})" }, "queued",
            "next fresh" },
        { "download needs a checksum", true, true, std::pair { 200, R"({"version":"0.3.0","url":"https://cdn/c.zip"})" }, "no-manifest", nullptr },
    };
    for (auto const& test : cases) {
        Fixture fixture;
        fixture.bundles.isAvailable = test.available;
        fixture.run(PlatformKind::Android, test.withBundles);
        // The first two rows stop before asking for the manifest, so there is no request to answer
        // and their scripted answer goes unused.
        if (!fixture.http.requests.empty()) {
            if (test.answer)
                fixture.http.answer(0, test.answer->first, test.answer->second);
            else
                fixture.http.fail(0);
        }
        EXPECT_EQ(fixture.result, test.result) << test.name;
        if (test.lastCall) {
            // Must come before back(), which is undefined on an empty vector.
            ASSERT_FALSE(fixture.bundles.calls.empty()) << test.name;
            EXPECT_EQ(fixture.bundles.calls.back(), test.lastCall) << test.name;
        } else {
            EXPECT_TRUE(fixture.bundles.calls.empty()) << test.name;
        }
    }
}

// The bridge and the bundle service are both supplied, so it is the platform that keeps the check
// from using them.
TEST(UpdateCheck, TheOpenWebDoesNothing)
{
    Fixture fixture;
    fixture.run(PlatformKind::Web);
    EXPECT_EQ(fixture.result, "web");
    EXPECT_TRUE(fixture.bridge.invoked.empty());
    EXPECT_TRUE(fixture.http.requests.empty());
}

}
}
