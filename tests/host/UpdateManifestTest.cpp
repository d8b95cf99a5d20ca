// Reading the update manifest and finding this build's release in it.
#include "host/update/UpdateManifest.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Feeds literal manifest texts through updateManifestFromText and, where that succeeds, through
// releaseEntry, then compares the values or the error message. The two steps fail apart: bad JSON,
// size, depth or version stops the first, while a missing or bad "url" or "signature" is reported
// only by the second, for the keys it is given. Errors are matched by a fragment, so a message may
// change around that fragment but not inside it. The tests share no state beyond the key lists.
constexpr std::string_view linuxKeys[] = { "linux-x86_64" };
// Order is preference: when a manifest holds both keys the first one wins, and the second serves
// only when the first is absent.
constexpr std::string_view windowsKeys[] = { "windows-x86_64-nsis", "windows-x86_64" };

TEST(UpdateManifest, FindsTheReleaseUnderEitherForm)
{
    struct Case {
        char const* name;
        char const* text;
        std::span<std::string_view const> keys;
        // The third value is the key the entry was found under. The top-level case leaves it out,
        // because no platform key was used there.
        ReleaseEntry expected;
    } const cases[] = {
        { "platform entry", R"({"version":"0.2.5","platforms":{"linux-x86_64":{"url":"https://s/l.run","signature":"c2ln"}}})",
            linuxKeys, { "https://s/l.run", "c2ln", "linux-x86_64" } },
        { "installer kind first", R"({"version":"0.2.5","platforms":{"windows-x86_64":{"url":"https://s/p.exe","signature":"cA=="},
            "windows-x86_64-nsis":{"url":"https://s/n.exe","signature":"bg=="}}})", windowsKeys, { "https://s/n.exe", "bg==", "windows-x86_64-nsis" } },
        { "plain platform key", R"({"version":"0.2.5","platforms":{"windows-x86_64":{"url":"https://s/p.exe","signature":"cA=="}}})",
            windowsKeys, { "https://s/p.exe", "cA==", "windows-x86_64" } },
        { "top level", R"({"version":"0.2.5","notes":"n","pub_date":"2026-12-01T00:00:00Z","url":"https://s/t.run","signature":"dA=="})",
            linuxKeys, { "https://s/t.run", "dA==" } },
        { "platform entry before top level", R"({"version":"0.2.5","url":"https://s/t.run","signature":"dA==",
            "platforms":{"linux-x86_64":{"url":"https://s/l.run","signature":"c2ln"}}})", linuxKeys, { "https://s/l.run", "c2ln", "linux-x86_64" } },
    };
    for (auto const& test : cases) {
        auto manifest = updateManifestFromText(test.text);
        ASSERT_TRUE(manifest.isOk()) << test.name << ": " << manifest.error().message;
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ(manifest.value().semanticVersion, (SemanticVersion { 0, 2, 5 })) << test.name;
        auto entry = releaseEntry(manifest.value(), test.keys);
        ASSERT_TRUE(entry.isOk()) << test.name << ": " << entry.error().message;
        EXPECT_EQ(entry.value(), test.expected) << test.name;
    }
}

TEST(UpdateManifest, KeepsNotesDateAndTheWholeDocument)
{
    auto manifest = updateManifestFromText(R"({"version":"1.0.0","notes":"Faster.","pub_date":"2026-12-01T10:00:00Z","extra":[1],"url":"https://s/x","signature":"eA=="})");
    ASSERT_TRUE(manifest.isOk());
    EXPECT_EQ(manifest.value().notes, "Faster.");
    EXPECT_EQ(manifest.value().pubDate, "2026-12-01T10:00:00Z");
    // A field the reader has no member for must still be reachable through `raw`.
    EXPECT_EQ(manifest.value().raw.at("extra"), nlohmann::json::array({ 1 }));
}

TEST(UpdateManifest, BadManifestsNameTheirCause)
{
    // The filler alone is as long as the limit, so the JSON around it pushes the text over. It is
    // otherwise a valid manifest, which leaves size as the only cause.
    std::string huge = R"({"version":"0.2.5","notes":")" + std::string(manifestSizeLimit, 'x') + R"("})";
    // Forty arrays inside each other, well formed and short. The outermost value is not an object
    // either, so the expected message also shows that depth is reported ahead of that.
    std::string deep = std::string(40, '[') + std::string(40, ']');
    struct Case {
        std::string text;
        char const* expected;
    } const cases[] = {
        { "not json", "not JSON" },
        { "", "not JSON" },
        { "[1,2]", "not a JSON object" },
        { huge, "larger than 64 KB" },
        { deep, "nested too deeply" },
        { R"({"platforms":{}})", "names no version" },
        { R"({"version":25})", "names no version" },
        { R"({"version":"0.2"})", "\"0.2\" is not three dotted numbers" },
        { R"({"version":"0.2.5-beta"})", "not three dotted numbers" },
        { R"({"version":"0.2.5.1"})", "not three dotted numbers" },
        { R"({"version":"0.2.5","notes":7})", "\"notes\" is not text" },
    };
    for (auto const& test : cases) {
        auto manifest = updateManifestFromText(test.text);
        // Cut to 60 characters, since one of the texts is larger than 64 KB.
        ASSERT_FALSE(manifest.isOk()) << test.text.substr(0, 60);
        EXPECT_NE(manifest.error().message.find(test.expected), std::string::npos) << manifest.error().message;
    }
}

TEST(UpdateManifest, MissingOrUnsafeEntriesNameTheirCause)
{
    struct Case {
        char const* text;
        char const* expected;
    } const cases[] = {
        { R"({"version":"0.2.5","platforms":{"darwin-aarch64":{"url":"https://s/x","signature":"eA=="}}})",
            R"(looked for "linux-x86_64" under "platforms", and a top-level "url" and "signature")" },
        { R"({"version":"0.2.5"})", R"(looked for "linux-x86_64")" },
        { R"({"version":"0.2.5","platforms":{"linux-x86_64":{"signature":"eA=="}}})", R"(entry "linux-x86_64" has no "url")" },
        { R"({"version":"0.2.5","platforms":{"linux-x86_64":{"url":"https://s/x"}}})", R"(has no "signature")" },
        { R"({"version":"0.2.5","platforms":{"linux-x86_64":{"url":"http://s/x","signature":"eA=="}}})", "not an https address" },
        { R"({"version":"0.2.5","platforms":{"linux-x86_64":[1]}})", "is not an object" },
        { R"({"version":"0.2.5","url":"https://s/x"})", R"(the manifest has no "signature")" },
        { R"({"version":"0.2.5","url":7,"signature":"eA=="})", R"("url" is not a text)" },
    };
    for (auto const& test : cases) {
        auto manifest = updateManifestFromText(test.text);
        // Reading succeeds for all of these: a valid version is enough for the first step, and
        // entries are judged only when one is asked for.
        ASSERT_TRUE(manifest.isOk()) << test.text;
        auto entry = releaseEntry(manifest.value(), linuxKeys);
        ASSERT_FALSE(entry.isOk()) << test.text;
        EXPECT_NE(entry.error().message.find(test.expected), std::string::npos) << entry.error().message;
    }
}

}
}
