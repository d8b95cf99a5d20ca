// Serving a small fixture table: decompressed bodies, status 200, CORS on every answer, the policy on
// pages only, and a damaged entry reported as an error rather than served.
#include "host/ContentServer.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace lexorb {
namespace {

// Builds a four-entry Brotli table in the fixture and checks what ContentServer returns for it:
// key, status, type, body and headers, errors for damaged or missing entries, and one decoding per
// entry with two threads at work. Origin and policy are handed to each server, and the headers it
// sends back are compared with them. The fixture keeps the plain texts beside the compressed
// bytes, so a served body can be checked against its source.
constexpr char origin[] = "lexorb://lexorb.localhost";
constexpr char policy[] = "default-src 'self'";

std::vector<std::uint8_t> compressed(std::string const& text)
{
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    // size goes in as the buffer's capacity and comes back as the number of bytes written, which
    // is why the buffer is cut to it afterwards.
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
        reinterpret_cast<std::uint8_t const*>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

class ContentServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        files = {
            { "/index.html", "<!doctype html><title>page</title>" },
            { "/docs/index.html", "<!doctype html><title>docs</title>" },
            { "/assets/style.css", "body { color: red }" },
            { "/assets/words.txt", std::string(50000, 'w') + "\n" },
        };
        for (auto const& [key, text] : files)
            packed.push_back(compressed(text));
        // A map iterates in key order each time, so this second pass meets the texts in the order
        // packed was filled and index pairs them: 0 is /assets/style.css, 3 is /index.html.
        std::size_t index = 0;
        for (auto const& [key, text] : files)
            table.push_back({ key, packed[index++], text.size() });
    }

    std::map<std::string, std::string> files;
    std::vector<std::vector<std::uint8_t>> packed;
    std::vector<ContentEntry> table;
};

TEST_F(ContentServerTest, AnswersEveryTargetFromTheTable)
{
    ContentServer server(table, origin, policy);
    struct Case { char const* target; char const* key; bool policy; char const* type; };
    // The flag is bound as withPolicy so that policy in the loop body still means the text given
    // to the server.
    for (auto const& [target, key, withPolicy, type] : std::vector<Case> {
             { "/", "/index.html", true, "text/html; charset=utf-8" },
             { "/index.html", "/index.html", true, "text/html; charset=utf-8" },
             { "/level/7", "/index.html", true, "text/html; charset=utf-8" },
             { "/docs/", "/docs/index.html", true, "text/html; charset=utf-8" },
             { "/assets/style.css", "/assets/style.css", false, "text/css" },
             { "/assets/style.css?x=1", "/assets/style.css", false, "text/css" },
             { "/assets/words.txt", "/assets/words.txt", false, "text/plain; charset=utf-8" },
             { "/../../etc/passwd", "/index.html", true, "text/html; charset=utf-8" },
             { "/%2e%2e%2fetc%2fpasswd", "/index.html", true, "text/html; charset=utf-8" },
         }) {
        auto response = server.serve(target);
        ASSERT_TRUE(response) << target;
        EXPECT_EQ(response.value().key, key) << target;
        EXPECT_EQ(response.value().status, 200) << target;
        EXPECT_EQ(response.value().contentType, type) << target;
        EXPECT_EQ(response.value().text(), files.at(key)) << target;
        // Asserted rather than expected, because the next line dereferences the pointer.
        ASSERT_NE(response.value().header("Access-Control-Allow-Origin"), nullptr) << target;
        EXPECT_EQ(*response.value().header("Access-Control-Allow-Origin"), origin);
        auto const* csp = response.value().header("Content-Security-Policy");
        EXPECT_EQ(csp != nullptr, withPolicy) << target;
        if (csp) {
            EXPECT_EQ(*csp, policy);
        }
    }
}

TEST_F(ContentServerTest, DamagedEntriesAreErrorsNotBodies)
{
    std::vector<std::uint8_t> garbage { 1, 2, 3, 4, 5 };
    // The second entry holds intact data but records 20 bytes for a 19-byte text, so it must be
    // refused on its size alone.
    std::vector<ContentEntry> damaged {
        { "/index.html", garbage, 30 },                                        // not Brotli
        { "/assets/style.css", packed[0], files.at("/assets/style.css").size() + 1 },   // wrong recorded size
    };
    ContentServer server(damaged, origin, policy);
    EXPECT_FALSE(server.serve("/"));
    EXPECT_FALSE(server.serve("/assets/style.css"));
}

TEST_F(ContentServerTest, DecodesEachEntryOnceEvenWhileServingFromAnotherThread)
{
    ContentServer server(table, origin, policy);
    ContentServer copy = server;   // what the window keeps; shares the decoded bytes
    std::thread ahead([&] { copy.decodeAll(); });
    // Keeping each body alive matters: a freed buffer's address could be reused, and two decodings
    // might then look like one in the pointer comparison.
    std::vector<std::shared_ptr<std::string const>> bodies;
    for (int round = 0; round < 50; ++round)
        bodies.push_back(server.serve("/assets/words.txt").value().body);
    ahead.join();
    bodies.push_back(copy.serve("/assets/words.txt").value().body);
    for (auto const& body : bodies) {
        EXPECT_EQ(body.get(), bodies.front().get());
    }
    EXPECT_EQ(*bodies.front(), files.at("/assets/words.txt"));
}

TEST_F(ContentServerTest, ATableWithoutThePageIsAnErrorForUnknownPaths)
{
    std::vector<ContentEntry> noPage { table[0] };   // "/assets/style.css" sorts first
    ContentServer server(noPage, origin, policy);
    EXPECT_TRUE(server.serve("/assets/style.css"));
    // An unknown path falls back to /index.html, which this table lacks, so there is nothing to
    // answer with.
    EXPECT_FALSE(server.serve("/anything"));
}

}
}
