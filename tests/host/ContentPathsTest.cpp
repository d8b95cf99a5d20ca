// The path rules shared by the desktop host and the local web server: every request target maps to a
// key of the table or to the page, whatever it holds.
#include "base/ContentPaths.h"

#include <gtest/gtest.h>

#include <set>

namespace lexorb {
namespace {

// Checks how request targets turn into table keys, content types and the policy flag. A target
// loses its query and fragment, is percent-decoded once, and can then match a key as it stands,
// with .html added, or as a folder holding index.html; when nothing matches, the answer is
// /index.html. These few keys are the table that the targets are resolved against.
std::set<std::string> const keys { "/index.html", "/assets/app.js", "/levels.html", "/docs/index.html", "/a b.txt" };

std::string resolved(std::string const& target)
{
    // The rules see the table just through this yes or no question, so the set needs no files
    // behind it.
    return ContentPaths::resolve(target, [](std::string const& key) { return keys.count(key) > 0; });
}

TEST(ContentPaths, ResolvesTargetsByTheRules)
{
    struct Case { std::string target; std::string key; };
    std::string const longPath = "/" + std::string(100000, 'a');
    // One trailing slash is dropped, so /docs/ becomes /docs and then /docs/index.html, while
    // /assets/app.js// still ends in a slash and gets the page. Dots are not resolved:
    // /assets/../assets/app.js matches no key as written. Decoding once turns %252e into %2e, not
    // into a dot.
    for (auto const& [target, key] : std::vector<Case> {
             { "", "/index.html" },
             { "/", "/index.html" },
             { "/index.html", "/index.html" },
             { "/index", "/index.html" },
             { "/assets/app.js", "/assets/app.js" },
             { "assets/app.js", "/assets/app.js" },
             { "/assets/app.js/", "/assets/app.js" },
             { "/assets/app.js?v=1#top", "/assets/app.js" },
             { "/?debug", "/index.html" },
             { "/levels", "/levels.html" },
             { "/docs", "/docs/index.html" },
             { "/docs/", "/docs/index.html" },
             { "/a%20b.txt", "/a b.txt" },
             { "/assets%2Fapp.js", "/assets/app.js" },   // decoded once, then only ever a table key
             // Names no key: answered with the page.
             { "/level/42", "/index.html" },
             { "/assets/app.js//", "/index.html" },
             { "//assets/app.js", "/index.html" },
             { "/../index.html", "/index.html" },
             { "/assets/../assets/app.js", "/index.html" },
             { "/%2e%2e/%2e%2e/etc/passwd", "/index.html" },
             { "/..%2F..%2Fetc%2Fpasswd", "/index.html" },
             { "/assets/app.js%00", "/index.html" },
             { "/%ZZ", "/index.html" },
             { "/%", "/index.html" },
             { "/assets/app.js%2", "/index.html" },
             { "/%252e%252e/index.html", "/index.html" },
             { longPath, "/index.html" },
             { longPath + "?" + longPath, "/index.html" },
         })
        EXPECT_EQ(resolved(target), key) << "target " << target.substr(0, 60);
}

TEST(ContentPaths, PercentDecodingKeepsInvalidEscapes)
{
    struct Case { std::string text; std::string decoded; };
    // A % without two hex digits after it stays, and reading goes on at the next character: in
    // %%41 the first % is kept and %41 gives A. The zero byte needs the length form of
    // std::string, since a plain literal would end before it.
    for (auto const& [text, decoded] : std::vector<Case> {
             { "%41%62", "Ab" }, { "%zz", "%zz" }, { "%4", "%4" }, { "%", "%" }, { "%%41", "%A" },
             { "a%2Fb", "a/b" }, { "%00", std::string(1, '\0') }, { "%e2%9c%93", "\xe2\x9c\x93" } })
        EXPECT_EQ(ContentPaths::percentDecoded(text), decoded) << text;
}

TEST(ContentPaths, ContentTypesFollowTheExtension)
{
    struct Case { char const* key; char const* type; };
    // The dot must lie in the last part of the path, so the one in /dir.v2/file starts no
    // extension. Unknown extensions get the general byte type.
    for (auto const& [key, type] : std::vector<Case> {
             { "/index.html", "text/html; charset=utf-8" }, { "/a/b.js", "text/javascript" }, { "/s.css", "text/css" },
             { "/logo.svg", "image/svg+xml" }, { "/icon-192.png", "image/png" }, { "/f.woff2", "font/woff2" },
             { "/f.woff", "font/woff" }, { "/words.txt", "text/plain; charset=utf-8" },
             { "/manifest.webmanifest", "application/manifest+json" }, { "/g.wasm", "application/wasm" },
             { "/noextension", "application/octet-stream" }, { "/dir.v2/file", "application/octet-stream" },
             { "/x.exe", "application/octet-stream" } })
        EXPECT_EQ(ContentPaths::contentType(key), type) << key;
}

TEST(ContentPaths, OnlyPagesCarryThePolicy)
{
    EXPECT_TRUE(ContentPaths::carriesPolicy("/index.html"));
    EXPECT_TRUE(ContentPaths::carriesPolicy("/docs/index.html"));
    EXPECT_FALSE(ContentPaths::carriesPolicy("/assets/style.css"));
    // The final extension decides, so .html in the middle does not make a page.
    EXPECT_FALSE(ContentPaths::carriesPolicy("/page.html.txt"));
    EXPECT_FALSE(ContentPaths::carriesPolicy("/html"));
}

}
}
