// The seasons document's validity is judged twice: the server checks its --seasons file at start and
// at every edit, naming what is wrong, and the page judges what it fetches. A document the server
// serves must be one the page takes, and the server must not refuse one the page would take: held
// together here over documents that differ from a good one in one or two fields.
#include "meta/seasons/SeasonsFile.h"
#include "server/sync/JsonFields.h"
#include "server/web/SeasonsFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lexorb {
namespace {

using Document = nlohmann::json;
using Change = std::function<void(Document&)>;

Document goodDocument()
{
    return Document::parse(R"({"v": 1, "updated": "2026-12-12", "seasons": [
        {"id": "winter", "name": "Winter", "kind": "base", "from": "12-01", "to": "02-28",
         "palette": {"base": "#5b8fd6", "deep": "#1c2f5c"}},
        {"id": "ramadan-27", "name": "Ramadan", "kind": "event", "dates": [["2027-02-08", "2027-03-08"]],
         "palette": {"base": "#2F6F8F"}}]})");
}

Change setting(std::string const& pointer, Document value)
{
    return [pointer, value](Document& document) { document[Document::json_pointer(pointer)] = value; };
}

Change removing(std::string const& pointer)
{
    return [pointer](Document& document) {
        auto path = Document::json_pointer(pointer);
        document[path.parent_pointer()].erase(path.back());
    };
}

std::vector<Change> changes()
{
    std::vector<Change> all { removing("/v"), removing("/seasons"), removing("/seasons/0/id"),
        removing("/seasons/1/name"), removing("/seasons/0/palette"), removing("/seasons/1/palette/base"),
        removing("/seasons/0/kind"), removing("/seasons/1/dates") };
    for (Document value : { Document(1), Document(1.0), Document(2), Document(0), Document(-1), Document(1.5),
             Document("1"), Document(true), Document(nullptr), Document::array({ 1 }) })
        all.push_back(setting("/v", value));
    for (Document value : { Document::array(), Document::object(), Document("x"), Document(3) })
        all.push_back(setting("/seasons", value));
    for (Document value : { Document(nullptr), Document(7), Document("x"), Document::array() })
        all.push_back(setting("/seasons/1", value));
    for (Document value : { Document("ab"), Document("a"), Document(std::string(24, 'z')), Document(std::string(25, 'z')),
             Document("new-year-2027"), Document("Winter"), Document("win ter"), Document("wínter"), Document(""),
             Document(42), Document(nullptr) })
        all.push_back(setting("/seasons/0/id", value));
    for (Document value : { Document(""), Document("Ramadan Mubarak"), Document(3), Document(nullptr), Document::object() })
        all.push_back(setting("/seasons/1/name", value));
    for (Document value : { Document("#ABCDEF"), Document("#abcdef"), Document("#0a0B0c"), Document("abcdef"), Document("#abcde"),
             Document("#abcdef0"), Document("#ggg000"), Document(" #abcdef"), Document(0xabcdef), Document(nullptr) })
        all.push_back(setting("/seasons/0/palette/base", value));
    for (Document value : { Document("#zzzzzz"), Document(5), Document("12-32"), Document::array({ "2027" }) }) {
        // Fields the rule does not examine: they never reject a document.
        all.push_back(setting("/seasons/0/palette/deep", value));
        all.push_back(setting("/seasons/0/from", value));
        all.push_back(setting("/seasons/1/dates", value));
        all.push_back(setting("/seasons/1/motif", value));
    }
    all.push_back(setting("/seasons/0/palette", Document("#abcdef")));
    all.push_back(setting("/extra", Document::object()));
    return all;
}

// The page's verdict, on the document as the page parses it, plus the date the server also asks for.
bool pageTakes(Document const& document)
{
    auto parsed = OrderedJson::parse(document.dump(), nullptr, false);
    auto updated = document.find("updated");
    bool dated = updated != document.end() && updated->is_string() && server::isDayKey(updated->get<std::string>());
    return !parsed.is_discarded() && validSeasonsFile(parsed) && dated;
}

TEST(SeasonsRulesAgreement, ServerAndPageJudgeEveryDocumentAlike)
{
    ASSERT_TRUE(pageTakes(goodDocument()));
    ASSERT_TRUE(server::validSeasonsFile(goodDocument()));
    std::vector<Change> const all = changes();
    int refused = 0;
    for (std::size_t first = 0; first < all.size(); ++first) {
        for (std::size_t second = first; second < all.size(); ++second) {
            Document document = goodDocument();
            try {
                all[first](document);
                if (second != first)
                    all[second](document);
            } catch (nlohmann::json::exception const&) {
                continue;   // the first change took away what the second one edits
            }
            bool page = pageTakes(document);
            auto server = server::validSeasonsFile(document);
            ASSERT_EQ(static_cast<bool>(server), page) << document.dump()
                << (server ? std::string {} : "\nthe server says: " + server.error().message);
            refused += page ? 0 : 1;
        }
    }
    // The changes reach both verdicts often.
    EXPECT_GT(refused, 1000);
    EXPECT_LT(refused, static_cast<int>(all.size() * (all.size() + 1) / 2) - 100);
}

}
}
