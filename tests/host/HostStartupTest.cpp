// The configuration and the start-up steps before the window: the configuration's fixed values and
// policy, the deep worker stack, the services' order and the failure lines.
#include "host/HostStartup.h"
#include "host/InjectedScripts.h"
#include "tools/hostpack/Sha256.h"

#include <gtest/gtest.h>

#include <optional>
#include <pthread.h>

namespace lexorb {
namespace {

// Checks the configuration, the digest code and the steps that lead to services ready for
// commands. prepare builds the configuration on a worker thread and returns it with a key and the
// services, or an error text of one line. The services then have to be initialised with a bridge,
// since that is when their commands are registered. This launcher refuses every launch, so no test
// opens an outside program through it.
class NoLauncher final : public UrlLauncher {
public:
    Result<Ok> launch(std::string const&) override { return Error { "not in tests" }; }
};

// Writes the high four bits first, so the byte 0xe3 becomes e3 and a digest gives 64 characters,
// the form in which the known values below are written.
std::string hex(std::array<std::uint8_t, 32> const& digest)
{
    std::string out;
    for (auto byte : digest) {
        static constexpr char digits[] = "0123456789abcdef";
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

TEST(HostConfig, HoldsTheFixedValues)
{
    auto config = HostConfig::generated();
    ASSERT_TRUE(config) << config.error().message;
    auto const& c = config.value();
    EXPECT_EQ(c.productName, "lexorb");
    EXPECT_EQ(c.version, "0.2.4");
    EXPECT_EQ(c.identifier, "com.tarnel.lexorb");
    EXPECT_EQ(c.pageUri(), "lexorb://lexorb.localhost/index.html");
    ASSERT_EQ(c.windows.size(), 1u);
    auto const& window = c.windows.front();
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.title, "lexorb");
    EXPECT_EQ(window.innerSize, (LogicalSize { 1100, 800 }));
    EXPECT_EQ(window.minimumInnerSize, (LogicalSize { 360, 520 }));
    EXPECT_FALSE(window.maximumInnerSize);
    EXPECT_EQ(window.background, (Rgba { 0x13, 0x18, 0x24, 0xff }));
    EXPECT_EQ(window.zoomKeys, ZoomKeys::Off);
    EXPECT_EQ(window.browserKeys, BrowserKeys::On);
    ASSERT_EQ(c.updates.endpoints.size(), 1u);
    EXPECT_TRUE(c.updates.endpoints[0].starts_with("https://"));
    EXPECT_TRUE(c.updates.endpoints[0].ends_with("/updates/lexorb/windows.json"));
    EXPECT_EQ(c.updates.publicKey.size(), 152u);
    EXPECT_EQ(c.updates.installMode, InstallMode::Passive);
}

TEST(HostConfig, PolicyAllowsWasmAndTheInjectedScriptsOnly)
{
    auto policy = HostConfig::generated().value().contentSecurityPolicy;
    EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("'unsafe-inline'"), std::string::npos);
    // The opening quote is part of the search, so the allowed 'wasm-unsafe-eval' does not match
    // it.
    EXPECT_EQ(policy.find("'unsafe-eval'"), std::string::npos);
    EXPECT_NE(policy.find("default-src 'self'"), std::string::npos);
    // The page connects to itself, the maker's two https origins and nothing on this machine.
    auto connect = policy.substr(policy.find("connect-src"));
    // The text in connect runs from connect-src to the end of the policy, so the searches below
    // also cover any directives that follow it. Without a connect-src, substr would throw and the
    // test would fail.
    EXPECT_TRUE(connect.starts_with("connect-src 'self' ipc: https://")) << connect;
    EXPECT_EQ(connect.find("localhost"), std::string::npos) << connect;
    EXPECT_EQ(connect.find("http:"), std::string::npos) << connect;
    ASSERT_FALSE(InjectedScripts::all().empty());
    for (auto const& script : InjectedScripts::all()) {
        EXPECT_EQ(script.hash.size(), 53u) << script.name;
        // With no 'unsafe-inline', a browser runs an inline script by its listed hash, so a script
        // whose hash is not in the policy would be blocked.
        EXPECT_NE(policy.find(script.hash), std::string::npos) << script.name;
    }
    ASSERT_NE(InjectedScripts::named("bridge"), nullptr);
    ASSERT_NE(InjectedScripts::named("opener"), nullptr);
}

TEST(HostConfig, RefusesUnusableBuildSettings)
{
    std::string const key = HostConfig::generated().value().updates.publicKey;
    // The key taken above is valid, so these rows have one setting at fault at a time: http
    // instead of https, a path after the host name, then a key that cannot be used.
    for (auto const& settings : std::vector<HostBuildSettings> {
             { "http://tarnel.games", "https://api.tarnel.games", key },
             { "https://tarnel.games", "https://api.tarnel.games/path", key },
             { "https://tarnel.games", "https://api.tarnel.games", "not base64!" },
             { "https://tarnel.games", "https://api.tarnel.games", "" } })
        EXPECT_FALSE(HostConfig::build(settings)) << settings.gameServer << " " << settings.updatePublicKey;
}

TEST(Sha256, MatchesKnownDigests)
{
    using hostpack::Sha256;
    EXPECT_EQ(hex(Sha256::digest("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(Sha256::digest("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes plus the closing bit and the 8-byte length do not fit one 64-byte block, so
    // the padding runs into a second one.
    EXPECT_EQ(hex(Sha256::digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes fill exactly 15625 blocks, so the padding gets a block of its own.
    EXPECT_EQ(hex(Sha256::digest(std::string(1000000, 'a'))), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(HostStartup, BuildsTheConfigurationOnADeepWorkerStack)
{
    NoLauncher launcher;
    // This and the next variable start at values that fail the checks below, so a builder that is
    // not run cannot pass.
    std::size_t stack = 0;
    bool onStartThread = true;
    pthread_t const startThread = pthread_self();
    auto prepared = HostStartup::prepare(launcher, [&]() -> Result<HostConfig> {
        pthread_attr_t attributes;
        // Reads the attributes of the running thread, its real stack size included; the attribute
        // object has to be destroyed afterwards.
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        onStartThread = pthread_equal(pthread_self(), startThread);
        return HostConfig::generated();
    });
    ASSERT_TRUE(prepared) << prepared.error().message;
    EXPECT_FALSE(onStartThread);
    EXPECT_GE(stack, HostStartup::configStackBytes);
    ASSERT_EQ(prepared.value().services().size(), 2u);
    EXPECT_EQ(prepared.value().services()[0]->name(), "updater");
    EXPECT_EQ(prepared.value().services()[1]->name(), "opener");
    EXPECT_EQ(prepared.value().key.text().size(), 32u);
}

TEST(HostStartup, ReportsAFailedConfigurationOnOneLine)
{
    NoLauncher launcher;
    auto failed = HostStartup::prepare(launcher, []() -> Result<HostConfig> { return Error { "no windows" }; });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "lexorb: building the generated application context failed during creation: no windows");
    // An exception leaving a thread's function would end the process, so it has to be caught on
    // the worker; its text then takes the same place in the line as a returned error.
    auto thrown = HostStartup::prepare(launcher, []() -> Result<HostConfig> { throw std::runtime_error("boom"); });
    ASSERT_FALSE(thrown);
    EXPECT_EQ(thrown.error().message, "lexorb: building the generated application context failed during creation: boom");
    EXPECT_EQ(HostStartup::couldNotStart("no display"), "lexorb could not start: no display");
}

TEST(HostStartup, ServicesRegisterTheirCommandsWhenInitialised)
{
    NoLauncher launcher;
    auto prepared = HostStartup::prepare(launcher);
    ASSERT_TRUE(prepared);
    // The bridge takes the prepared key, so the messages sent below have to carry that same key to
    // get past it.
    CommandBridge bridge(prepared.value().key, prepared.value().config.contentOrigin(), PermissionSet::mainWindow());
    for (auto* service : prepared.value().services())
        ASSERT_TRUE(service->initialise(prepared.value().config, bridge));
    auto send = [&](std::string const& command) {
        std::optional<CommandResult> answer;
        bridge.receive(nlohmann::json { { "key", prepared.value().key.text() }, { "cmd", command } }.dump(),
            "lexorb://lexorb.localhost/index.html", [&](CommandResult result) { answer.emplace(std::move(result)); });
        // value throws if no answer came during receive, which fails the test.
        return answer.value();
    };
    // Registered, and refusing until the running program attaches its threads and page to it.
    auto check = send("plugin:updater|check");
    ASSERT_FALSE(check);
    EXPECT_EQ(check.error().message, "the update service is not ready");
    // No args are sent, so the handler itself reports the missing url; getting that message shows
    // the command was both registered and granted.
    auto open = send("plugin:opener|open_url");
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error().message, "open_url needs a url text");
}

}
}
