// The URL opener: only the four allowed kinds of address reach the desktop's handler, and only as
// they were given.
#include "host/HostStartup.h"
#include "host/OpenerService.h"

#include <gtest/gtest.h>

#include <optional>

namespace lexorb {
namespace {

// Stands in for the desktop's handler, so that a test can see exactly which addresses
// OpenerService lets through. The first test passes addresses straight to openUrl and compares the
// recorded list with what was allowed. The second sends the same request as a message over
// CommandBridge, so the bridge's key, the page's address and the command's arguments take part
// too. An address is recorded even when the launcher is told to fail.
class RecordingLauncher final : public UrlLauncher {
public:
    Result<Ok> launch(std::string const& url) override
    {
        opened.push_back(url);
        if (fail)
            return Error { "no handler" };
        return Ok {};
    }
    std::vector<std::string> opened;
    bool fail { false };
};

TEST(OpenerService, OpensOnlyAllowedAddresses)
{
    struct Case { std::string url; bool allowed; };
    // For mailto, the field names after "?" decide, compared without regard to case and after
    // unescaping: "%61ttach" is "attach". The same word as a value, as a recipient or in a web
    // address is harmless and must pass. The last case has only permitted characters and is
    // refused for its length alone, 20 bytes over the limit.
    for (auto const& [url, allowed] : std::vector<Case> {
             { "https://tarnel.games/lexorb", true },
             { "http://example.com/?q=a%20b", true },
             { "https://wa.me/?text=Beat%20my%20score", true },
             { "mailto:hello@tarnel.games?subject=Hi", true },
             { "tel:+4930123456", true },
             { "file:///etc/passwd", false },
             { "ftp://example.com/", false },
             { "javascript:alert(1)", false },
             { "data:text/html,<script>alert(1)</script>", false },
             { "lexorb://lexorb.localhost/index.html", false },
             { "HTTPS://example.com/", false },
             { " https://example.com/", false },
             { "https://example.com/ --new-window", false },
             { "https://example.com/\n--help", false },
             { "https://example.com/\t", false },
             { std::string("https://example.com/\0x", 22), false },
             { "", false },
             // Unicode controls, format characters and separators of every kind, spelt as UTF-8.
             { "https://example.com/\u2028x", false },      // line separator
             { "https://example.com/\u2029x", false },      // paragraph separator
             { "https://example.com/\u0085x", false },      // next line (NEL)
             { "https://example.com/\u00a0x", false },      // no-break space
             { "https://example.com/\u3000x", false },      // ideographic space
             { "https://example.com/\u200bx", false },      // zero-width space
             { "https://example.com/\u202ex", false },      // right-to-left override
             { "https://example.com/\u2066x", false },      // left-to-right isolate
             { "https://example.com/\ufeffx", false },      // byte order mark
             { "https://example.com/\u00adx", false },      // soft hyphen
             { "https://example.com/\U000e0041x", false },  // tag character
             { "https://example.com/\u009bx", false },      // C1 control
             { "https://example.com/\xc2", false },          // cut-off UTF-8
             { "https://example.com/\xc0\xafx", false },     // overlong "/"
             { "https://example.com/\xed\xa0\x80x", false }, // a surrogate
             { "https://example.com/caf\u00e9/\u65e5\u672c", true },   // letters of any script pass
             { "https://example.com/%E2%80%A8", true },      // escaped, it is inert text
             // Mail programs attach files named by these fields.
             { "mailto:a@b.c?attach=/etc/passwd", false },
             { "mailto:a@b.c?subject=Hi&Attachment=%2Fetc%2Fshadow", false },
             { "mailto:a@b.c?subject=Hi;ATTACH=~/.ssh/id_rsa", false },
             { "mailto:a@b.c?%61ttach=/etc/passwd", false },
             { "mailto:a@b.c?at%09tach=/etc/passwd", false },
             { "mailto:a@b.c?attach", false },
             { "mailto:a@b.c?subject=attach&body=attachment%3D", true },
             { "mailto:attach@b.c", true },
             { "https://example.com/?attach=/etc/passwd", true },
             { "https://example.com/" + std::string(OpenerService::maxUrlBytes, 'a'), false },
         }) {
        // A new launcher for each case, so its list can hold nothing from an earlier one.
        RecordingLauncher launcher;
        OpenerService opener(launcher);
        auto opened = opener.openUrl(url);
        EXPECT_EQ(static_cast<bool>(opened), allowed) << url.substr(0, 60);
        // Checks more than the answer: a refused address must not have reached the launcher at
        // all, and an allowed one must arrive once and unchanged.
        EXPECT_EQ(launcher.opened, allowed ? std::vector<std::string> { url } : std::vector<std::string> {}) << url.substr(0, 60);
    }
}

TEST(OpenerService, OpenUrlCommandChecksItsArgumentAndReportsFailures)
{
    RecordingLauncher launcher;
    OpenerService opener(launcher);
    auto config = HostConfig::generated().value();
    BridgeKey key({});
    CommandBridge bridge(key, config.contentOrigin(), PermissionSet::mainWindow());
    // Has to come before the first message, because from here on send expects the bridge to know
    // the open_url command.
    ASSERT_TRUE(opener.initialise(config, bridge));
    // Sends a message as the page would, with the key the bridge was built with. The answer is
    // read as soon as receive returns, so the command must reply during that call; otherwise
    // value() throws.
    auto send = [&](nlohmann::json args) {
        std::optional<CommandResult> answer;
        bridge.receive(nlohmann::json { { "key", key.text() }, { "cmd", "plugin:opener|open_url" }, { "args", args } }.dump(),
            config.pageUri(), [&](CommandResult result) { answer.emplace(std::move(result)); });
        return answer.value();
    };
    EXPECT_TRUE(send({ { "url", "https://tarnel.games/" } }));
    // Three refusals for different reasons: an address of a kind that is not allowed, a url that
    // is a number, and no url at all.
    EXPECT_FALSE(send({ { "url", "file:///home" } }));
    EXPECT_FALSE(send({ { "url", 42 } }));
    EXPECT_FALSE(send({ { "href", "https://tarnel.games/" } }));
    // The address is still a good one, so the error can only come from the launcher, and its text
    // must reach the page unchanged.
    launcher.fail = true;
    auto failed = send({ { "url", "https://tarnel.games/" } });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "no handler");
    // One entry from the first message and one from the failed launch; the three refused messages
    // left none. The outer parentheses keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(launcher.opened, (std::vector<std::string> { "https://tarnel.games/", "https://tarnel.games/" }));
}

}
}
