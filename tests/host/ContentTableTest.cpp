// The content table built from the page folder: every file is in it, byte for byte once served, and
// the host's server answers the real table by the path rules with the right headers.
#include "host/ContentServer.h"
#include "host/ContentTable.h"
#include "host/HostConfig.h"
#include "game/meanings/MeaningsTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace lexorb {
namespace {

namespace fs = std::filesystem;

// Serves the generated content table through a ContentServer set up from the generated
// configuration and compares the results with the page folder on disk. Hashed file names are found
// by prefix and extension, so the tests survive a rebuild that changes a hash. Each test builds
// its own server here, except the one on stored sizes, which reads the entries directly.
// LEXORB_PAGE_DIR has to be the folder the table was made from.
ContentServer realServer()
{
    auto config = HostConfig::generated().value();
    return ContentServer(ContentTable::entries(), config.contentOrigin(), config.contentSecurityPolicy);
}

// Returns the first match, or an empty string when nothing fits; callers check for that.
std::string keyStartingWith(std::string const& prefix, std::string const& extension)
{
    for (auto const& entry : ContentTable::entries())
        if (entry.key.starts_with(prefix) && entry.key.ends_with(extension))
            return std::string(entry.key);
    return "";
}

TEST(ContentTable, HoldsEveryFileOfThePageFolder)
{
    std::size_t files = 0;
    auto server = realServer();
    for (auto const& entry : fs::recursive_directory_iterator(LEXORB_PAGE_DIR)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        // generic_string gives forward slashes on each platform, so assets/app.js in the folder
        // becomes the key /assets/app.js.
        std::string key = "/" + fs::relative(entry.path(), LEXORB_PAGE_DIR).generic_string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        auto served = server.serve(key);
        ASSERT_TRUE(served) << key;
        // A file missing from the table would still be answered, with the page, so the served key
        // has to be checked as well as success.
        EXPECT_EQ(served.value().key, key);
        // Compared inside EXPECT_TRUE, so a mismatch prints the key and not two whole files.
        EXPECT_TRUE(served.value().text() == bytes.str()) << key << " differs from the page folder";
    }
    // The loop shows that each file has an entry; equal counts rule out entries with no file
    // behind them.
    EXPECT_EQ(ContentTable::entries().size(), files);
    EXPECT_FALSE(keyStartingWith("/assets/index-", ".wasm").empty());
}

TEST(ContentTable, TextEntriesAreStoredSmallerThanServed)
{
    for (auto const& entry : ContentTable::entries()) {
        EXPECT_GT(entry.servedSize, 0u) << entry.key;
        for (char const* extension : { ".html", ".js", ".css", ".txt", ".svg", ".webmanifest" })
            // Tiny files may not shrink much; anything of size must.
            if (entry.key.ends_with(extension) && entry.servedSize > 512) {
                // Multiplying before dividing keeps the integer limit from rounding down to 0:
                // 1000 served bytes must be stored in fewer than 600.
                EXPECT_LT(entry.data.size(), entry.servedSize * 6 / 10) << entry.key;
            }
    }
}

TEST(ContentTable, ServesByThePathRulesWithTheirHeaders)
{
    auto server = realServer();
    auto policy = HostConfig::generated().value().contentSecurityPolicy;
    std::string const css = keyStartingWith("/assets/index-", ".css");
    ASSERT_FALSE(css.empty());
    struct Case { std::string target; std::string key; bool policy; };
    for (auto const& [target, key, withPolicy] : std::vector<Case> {
             { "/", "/index.html", true },
             { "/index.html", "/index.html", true },
             { "/level/123", "/index.html", true },
             { css, css, false },
             { css + "?v=2", css, false },
             { "/..%2F..%2F..%2Fetc%2Fpasswd", "/index.html", true },
             { "/assets/../../../../etc/passwd", "/index.html", true },
             { "/%2e%2e/%2e%2e/proc/self/environ", "/index.html", true },
             { "/%G0%", "/index.html", true },
             { "/" + std::string(70000, 'x'), "/index.html", true },
             { "/?" + std::string(70000, 'q'), "/index.html", true },
         }) {
        auto served = server.serve(target);
        ASSERT_TRUE(served) << target.substr(0, 60);
        EXPECT_EQ(served.value().key, key) << target.substr(0, 60);
        EXPECT_EQ(served.value().status, 200);
        ASSERT_NE(served.value().header("Access-Control-Allow-Origin"), nullptr);
        EXPECT_EQ(*served.value().header("Access-Control-Allow-Origin"), "lexorb://lexorb.localhost");
        auto const* csp = served.value().header("Content-Security-Policy");
        ASSERT_EQ(csp != nullptr, withPolicy) << target.substr(0, 60);
        if (csp) {
            EXPECT_EQ(*csp, policy);
        }
    }
}

TEST(ContentTable, ServesTheWordListWhole)
{
    std::string const words = keyStartingWith("/assets/words-", ".txt");
    ASSERT_FALSE(words.empty());
    // The server is a temporary that is gone after this statement; the response stays readable
    // because its body is held by a shared pointer.
    auto served = realServer().serve(words);
    ASSERT_TRUE(served);
    // An exact size, so a changed word list needs this number changed with it.
    EXPECT_EQ(served.value().text().size(), 364753u);
    EXPECT_EQ(served.value().text().back(), '\n');
    EXPECT_EQ(served.value().contentType, "text/plain; charset=utf-8");
}

}
// Fetched by the page when the first card opens, so it must be in the table under its hashed name and
// arrive as the game's reader takes it.
TEST(ContentTable, ServesTheWordMeaningsAsTheGameReadsThem)
{
    std::string const meanings = keyStartingWith("/assets/meanings-", ".txt");
    ASSERT_FALSE(meanings.empty());
    auto served = realServer().serve(meanings);
    ASSERT_TRUE(served);
    EXPECT_EQ(served.value().contentType, "text/plain; charset=utf-8");
    auto table = MeaningsTable::parse(std::string(served.value().text()));
    ASSERT_TRUE(table) << table.error().message;
    // Looks up an inflected form, so the answer must lead back to its base word.
    auto meaning = table.value().lookup("studies");
    ASSERT_TRUE(meaning);
    EXPECT_EQ(meaning->base, "study");
}

}
