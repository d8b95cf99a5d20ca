// The desktop program's page against the real game server: the server over https with a CA made for
// the run and a certificate for the game server's host name, reached through a CONNECT proxy that the
// test build's web view is told to use. An account made through the server's API is joined by typing
// its key into the My key tab.
#include "tests/host/ConnectProxy.h"
#include "tests/host/ProbeRun.h"
#include "tests/host/TestGameServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace lexorb::test {
namespace {

// The host of the game server origin the page was built for ("https://api.tarnel.games" gives
// "api.tarnel.games").
std::string gameServerHost()
{
    std::string origin = LEXORB_GAME_SERVER;
    std::string host = origin.substr(origin.find("://") + 3);
    return host.substr(0, host.find_first_of(":/"));
}

nlohmann::json syncRequest(std::string const& player, long long delta, bool join, nlohmann::json inv)
{
    return { { "game", "lexorb" }, { "delta", delta }, { "seq", 1 }, { "inv", std::move(inv) }, { "seasons", nlohmann::json::object() },
        { "daily", { { "last", "" }, { "step", 0 }, { "total", 0 } } }, { "join", join }, { "player", player },
        { "device", join ? "zzzzzzzzzzzz" : "aaaaaaaaaaaa" } };
}

// The account's balance as the server holds it: a join that brings nothing changes nothing.
long long serverBalance(TestGameServer const& server, std::string const& player)
{
    auto answer = server.sync(syncRequest(player, 0, true, nlohmann::json::array()));
    EXPECT_TRUE(answer) << (answer ? "" : answer.error().message);
    return answer ? answer.value().body.value("gems", -1LL) : -1;
}

std::string const joinScript = R"(
const until = async (found, ms) => {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 100))) {
    const value = found();
    if (value) return value;
  }
  throw new Error('timed out');
};
const toasts = () => [...document.querySelectorAll('#meta-toasts .meta-toast')].map((toast) => toast.textContent);
(await until(() => document.querySelector('#meta-bar-shop'), 15000)).click();
(await until(() => document.querySelector('[data-action="tab"][data-arg="key"]'), 5000)).click();
const field = await until(() => document.querySelector('#meta-key-field'), 5000);
field.value = 'TYPED';
document.querySelector('[data-action="usekey"]').click();
await until(() => toasts().some((text) => /^(Welcome back|That key|No connection)/.test(text)), 30000);
return {
  toasts: toasts(),
  player: localStorage.getItem('tarnel.player'),
  keyOn: localStorage.getItem('tarnel.keyon'),
  record: JSON.parse(localStorage.getItem('tarnel.vm.lexorb') || 'null'),
  shownKey: (document.querySelector('#meta-key-text') || {}).textContent,
};)";

TEST(HostSync, AKeyTypedIntoTheProgramJoinsTheAccountOnTheGameServer)
{
    std::string const home = ProbeRun::makeHome();
    ASSERT_FALSE(home.empty());
    std::string const serverFolder = home + "/server";
    std::filesystem::create_directories(serverFolder);
    std::string const hostName = gameServerHost();
    auto started = TestGameServer::start(LEXORB_SERVER_PATH, serverFolder, hostName);
    ASSERT_TRUE(started) << started.error().message;
    TestGameServer const& server = started.value();
    ConnectProxy proxy(server.port());
    ASSERT_NE(proxy.port(), 0);

    // Account A, made through the server's API as another device of the player would: 640 gems and a look.
    std::string const body = "7m2k9q4xrt0vbn8c5wya";
    std::string const player = "tk_" + body;
    auto made = server.sync(syncRequest(player, 640, false, { "winter-scene-deluxe" }));
    ASSERT_TRUE(made) << made.error().message;
    ASSERT_EQ(made.value().status, 200) << made.value().body.dump();
    ASSERT_EQ(made.value().body.value("gems", -1), 640);

    // Typed as a player might: lower case, spaces between the groups, without the prefix.
    std::string typed;
    for (std::size_t at = 0; at < body.size(); at += 5)
        typed += (at ? " " : "") + body.substr(at, 5);
    std::string shown = "TAR";
    for (std::size_t at = 0; at < body.size(); at += 5)
        shown += "-" + body.substr(at, 5);
    std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });

    setenv("LEXORB_PROBE_PROXY", proxy.uri().c_str(), 1);
    setenv("LEXORB_PROBE_CERTIFICATE", server.certificatePath().c_str(), 1);
    setenv("LEXORB_PROBE_CERTIFICATE_HOST", hostName.c_str(), 1);
    std::string script = joinScript;
    script.replace(script.find("TYPED"), 5, typed);
    ProbeOutcome reported = ProbeRun::run({ { { "do", "eval" }, { "js", script } }, { { "do", "close" } } }, home);
    unsetenv("LEXORB_PROBE_PROXY");
    unsetenv("LEXORB_PROBE_CERTIFICATE");
    unsetenv("LEXORB_PROBE_CERTIFICATE_HOST");

    nlohmann::json const joined = reported.result(0);
    EXPECT_EQ(reported.exitStatus, 0) << reported.errorText;
    ASSERT_TRUE(joined.is_object() && joined.contains("toasts")) << joined.dump();
    EXPECT_EQ(joined["toasts"].back(), "Welcome back! Your things from that key are here.") << joined.dump();
    EXPECT_EQ(joined["player"], player);
    EXPECT_EQ(joined["keyOn"], "1");
    EXPECT_EQ(joined["shownKey"], shown);
    // The program's own gems went to the account with the join; both now hold the same balance.
    auto const& record = joined["record"];
    long long const balance = serverBalance(server, player);
    EXPECT_GE(balance, 640);
    EXPECT_EQ(record.value("gems", -1LL), balance) << record.dump();
    EXPECT_EQ(record.value("pend", -1LL), 0);
    EXPECT_EQ(record.value("seq", -1), 1);
    auto const inv = record.value("inv", nlohmann::json::array());
    EXPECT_NE(std::find(inv.begin(), inv.end(), "winter-scene-deluxe"), inv.end()) << record.dump();
    // The page reached the game server by its own name, through the test's proxy only.
    auto const asked = proxy.asked();
    EXPECT_FALSE(asked.empty());
    for (auto const& authority : asked)
        EXPECT_EQ(authority, hostName + ":443");

    if (testing::Test::HasFailure())
        for (auto const& line : reported.lines)
            std::cerr << "  reported: " << line.dump().substr(0, 2000) << "\n";
    std::filesystem::remove_all(home);
}

}
}
