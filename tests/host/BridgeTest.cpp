// The host's end of the bridge: message shape, key, sender and permission are checked before any
// handler runs, and every refusal leaves the handlers untouched.
#include "host/BridgeKey.h"
#include "host/BridgeRequest.h"
#include "host/CommandBridge.h"
#include "host/PermissionSet.h"

#include <gtest/gtest.h>

#include <optional>

namespace lexorb {
namespace {

// Drives the bridge with JSON texts and checks the answer it gives. A text has to stay within the
// length limit, read as a request, carry the bridge's key, come from the host's own content and
// name a granted command before a handler runs. The fixture gives each test a new bridge with a
// known key and handlers that count their calls, so a refusal can be shown to have left the count
// alone. The key, request and permission classes are also tested by themselves.
constexpr char content[] = "lexorb://lexorb.localhost/index.html";

// Sixteen known bytes, whose text is 32 lowercase hex digits. Repeated calls give equal keys, so
// the bridge and a test's message can each call it and still agree.
BridgeKey fixedKey()
{
    return BridgeKey({ 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff });
}

std::string message(std::string const& key, std::string const& command, nlohmann::json args = nlohmann::json::object())
{
    return nlohmann::json { { "key", key }, { "cmd", command }, { "args", args } }.dump();
}

TEST(BridgeKey, IsFreshHexAndComparedExactly)
{
    auto first = BridgeKey::draw();
    auto second = BridgeKey::draw();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.value().text(), second.value().text());
    EXPECT_EQ(fixedKey().text(), "00112233445566778899aabbccddeeff");
    EXPECT_TRUE(fixedKey().matches("00112233445566778899aabbccddeeff"));
    // The comparison covers length and case too: one text has its last digit changed, one is a
    // digit short, one a digit long, and the last spells the same bytes in capitals.
    for (std::string wrong : { "", "00112233445566778899aabbccddeefe", "00112233445566778899aabbccddeef",
             "00112233445566778899aabbccddeeff0", "00112233445566778899AABBCCDDEEFF" })
        EXPECT_FALSE(fixedKey().matches(wrong)) << wrong;
}

TEST(BridgeRequest, RefusesMalformedMessages)
{
    // Half the limit is 524288 brackets, and with as many closing ones the text is exactly at the
    // limit. It therefore gets past the length check as correct JSON, and the reader must survive
    // the nesting, where one stack frame per level could overflow the stack.
    std::string deep(BridgeRequest::maxMessageBytes / 2, '[');
    // args may be left out, but when present it must be an object: a list, a text and null are
    // refused.
    for (std::string const& text : std::vector<std::string> {
             "", "not json", "42", "\"text\"", "null", "[]", "{}",
             R"({"key": 1, "cmd": "plugin:app|version"})",
             R"({"key": "k", "cmd": 7})",
             R"({"key": "k"})",
             R"({"key": "k", "cmd": "plugin:app|version", "args": []})",
             R"({"key": "k", "cmd": "plugin:app|version", "args": "x"})",
             R"({"key": "k", "cmd": "plugin:app|version", "args": null})",
             R"({"key": "k", "cmd": "plugin:app|version"} trailing)",
             std::string(BridgeRequest::maxMessageBytes + 1, ' '),
             deep,
             deep + std::string(deep.size(), ']'),
         }) {
        auto request = BridgeRequest::parse(text);
        EXPECT_FALSE(request) << text.substr(0, 60);
        if (!request) {
            EXPECT_TRUE(request.error().message.starts_with("malformed command")) << request.error().message;
        }
    }
}

TEST(BridgeRequest, ReadsWellFormedMessages)
{
    auto full = BridgeRequest::parse(R"({"key": "k", "cmd": "plugin:opener|open_url", "args": {"url": "https://a.b/"}})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full.value().key, "k");
    EXPECT_EQ(full.value().command, "plugin:opener|open_url");
    EXPECT_EQ(full.value().args["url"], "https://a.b/");
    auto bare = BridgeRequest::parse(R"({"key": "k", "cmd": "plugin:app|version"})");
    ASSERT_TRUE(bare);
    // Without args the request still holds an object, so a handler can look up a name without
    // first testing the type.
    EXPECT_TRUE(bare.value().args.is_object());
}

class CommandBridgeTest : public testing::Test {
protected:
    CommandBridgeTest()
        : bridge(fixedKey(), "lexorb://lexorb.localhost", PermissionSet::mainWindow())
    {
        bridge.add("plugin:app|version", [this](nlohmann::json const&, CommandCompletion done) {
            ++calls;
            done(nlohmann::json("0.2.4"));
        });
        // The main window's permissions do not grant this command. Because a handler exists, its
        // refusal can be told apart from that of a command nobody registered.
        bridge.add("plugin:window|set_size", [this](nlohmann::json const&, CommandCompletion done) {
            ++calls;
            done(nlohmann::json(nullptr));
        });
        // Throws before calling done, so the answer has to be made by the bridge from the
        // exception's text.
        bridge.add("plugin:window|title", [](nlohmann::json const&, CommandCompletion) { throw std::runtime_error("boom"); });
    }

    // The one answer the bridge gave.
    CommandResult send(std::string const& text, std::string const& sender = content)
    {
        std::optional<CommandResult> answer;
        int answers = 0;
        bridge.receive(text, sender, [&](CommandResult result) {
            ++answers;
            answer.emplace(std::move(result));
        });
        // The answer must have come before receive returns, and a second one would show here as 2.
        EXPECT_EQ(answers, 1);
        return answer.value_or(Error { "no answer" });
    }

    CommandBridge bridge;
    int calls { 0 };
};

TEST_F(CommandBridgeTest, RunsAGrantedCommandFromTheContentWithTheKey)
{
    auto answer = send(message(fixedKey().text(), "plugin:app|version"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer.value(), "0.2.4");
    EXPECT_EQ(calls, 1);
}

TEST_F(CommandBridgeTest, RefusesWithoutRunningAnything)
{
    std::string const key = fixedKey().text();
    struct Case { std::string message; std::string sender; std::string error; };
    // A missing key counts as a wrong one, but a null key makes the message malformed. The sender
    // needs the exact origin followed by a slash: the addresses ending in .example/ and :8080/
    // both begin with the origin's text, so a plain prefix test would let them in.
    // plugin:path|join is granted but has no handler here, which gives a different error from a
    // command that is not granted.
    for (auto const& [text, sender, error] : std::vector<Case> {
             { R"({"cmd": "plugin:app|version", "args": {}})", content, "missing or wrong bridge key" },
             { R"({"key": null, "cmd": "plugin:app|version"})", content, "malformed command" },
             { message("", "plugin:app|version"), content, "missing or wrong bridge key" },
             { message("00112233445566778899aabbccddeefe", "plugin:app|version"), content, "missing or wrong bridge key" },
             { message(key, "plugin:app|version"), "about:blank", "not sent by the host's own content" },
             { message(key, "plugin:app|version"), "", "not sent by the host's own content" },
             { message(key, "plugin:app|version"), "https://lexorb.localhost/index.html", "not sent by the host's own content" },
             { message(key, "plugin:app|version"), "lexorb://lexorb.localhost.example/", "not sent by the host's own content" },
             { message(key, "plugin:app|version"), "lexorb://lexorb.localhost:8080/", "not sent by the host's own content" },
             { message(key, "plugin:app|version"), "lexorb://lexorb.localhost", "not sent by the host's own content" },
             // Registered by some service, yet outside the window's grants: still refused.
             { message(key, "plugin:window|set_size", { { "width", 10 } }), content, "not allowed for window main" },
             { message(key, "plugin:fs|read_file"), content, "not allowed for window main" },
             { message(key, "plugin:app|version\n"), content, "not allowed for window main" },
             { message(key, "plugin:path|join"), content, "not available in this host" },
             { message(key, "plugin:window|title"), content, "failed: boom" },
         }) {
        auto answer = send(text, sender);
        ASSERT_FALSE(answer) << text << " from " << sender;
        EXPECT_NE(answer.error().message.find(error), std::string::npos) << answer.error().message;
    }
    // The count is taken over the whole table. plugin:window|title does run, but it throws without
    // touching the count.
    EXPECT_EQ(calls, 0);
}

TEST_F(CommandBridgeTest, MeasuresAMessageBeforeReadingIt)
{
    // A page can post hundreds of megabytes: refused by length, the text is never copied.
    std::string const small = message(fixedKey().text(), "plugin:app|version");
    struct Case { std::size_t length; bool read; bool answered; };
    // The first length is 256 MiB, yet nothing that big is built: the reader callback returns the
    // small message, so the length passed in decides alone.
    for (auto const& [length, read, answered] : std::vector<Case> {
             { std::size_t(256) << 20, false, false },
             { BridgeRequest::maxMessageBytes + 1, false, false },
             { small.size(), true, true },
         }) {
        int reads = 0;
        std::optional<CommandResult> answer;
        bridge.receive(length, [&] { ++reads; return small; }, content, [&](CommandResult result) { answer.emplace(std::move(result)); });
        ASSERT_TRUE(answer.has_value()) << length;
        EXPECT_EQ(reads, read ? 1 : 0) << length;
        EXPECT_EQ(static_cast<bool>(*answer), answered) << length;
        if (!answered) {
            EXPECT_NE(answer->error().message.find("larger than 1048576 bytes"), std::string::npos) << answer->error().message;
        }
    }
}

TEST_F(CommandBridgeTest, ARenewedKeyRetiresTheOldOne)
{
    std::string const old = fixedKey().text();
    auto renewed = BridgeKey::draw();
    ASSERT_TRUE(renewed);
    bridge.renewKey(renewed.value());
    // The old key fails as soon as renewKey returns, with no period in which both work, and the
    // count of 1 below shows that its message ran no handler.
    EXPECT_FALSE(send(message(old, "plugin:app|version")));
    EXPECT_TRUE(send(message(renewed.value().text(), "plugin:app|version")));
    EXPECT_EQ(calls, 1);
}

TEST(PermissionSet, MainWindowGrantsQueriesAndTheServicesOnly)
{
    auto set = PermissionSet::mainWindow();
    for (auto granted : { "plugin:opener|open_url", "plugin:updater|check", "plugin:updater|download_and_install",
             "plugin:updater|download", "plugin:updater|install", "plugin:updater|failed_update", "plugin:opener|reveal_item_in_dir",
             "plugin:app|version", "plugin:window|inner_size", "plugin:window|internal_toggle_maximize",
             "plugin:event|listen", "plugin:path|join" })
        EXPECT_TRUE(set.allows(granted)) << granted;
    // Grants go by the exact name: a trailing space, capitals or a missing plugin prefix are
    // refused. Sharing a group with a granted command is not enough either, as
    // plugin:opener|open_url is allowed and plugin:opener|open_path is not.
    for (auto refused : { "plugin:window|set_size", "plugin:window|close", "plugin:window|set_title",
             "plugin:window|set_fullscreen", "plugin:window|start_dragging", "plugin:window|destroy",
             "plugin:image|from_path", "plugin:fs|read_file", "plugin:shell|execute", "plugin:opener|open_path",
             "plugin:app|exit", "plugin:webview|create_webview_window", "plugin:webview|print", "open_url",
             "plugin:opener|open_url ", "PLUGIN:OPENER|OPEN_URL", "" })
        EXPECT_FALSE(set.allows(refused)) << refused;
}

}
}
