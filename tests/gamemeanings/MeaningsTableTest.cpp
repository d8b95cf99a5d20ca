// Reading the meanings asset and looking words up in it; a damaged asset is refused whole.
#include "game/meanings/MeaningsTable.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Parses small asset texts and checks either what the table answers or one exact error message.
// The text below, shared by the lookup and copy tests, has a format line, licence lines, entries
// of a base form with its senses, a blank line, and a sorted word list whose numbers count entries
// from 0. A lookup goes from word to number to entry, which is how studies, numbered 1, reaches
// study and its two senses.
std::string const asset = "lexorb-meanings 2\n"
                          "# WordNet 3.0 Copyright 2006 by Princeton University.\n"
                          "#\n"
                          "# THIS DATABASE IS PROVIDED \"AS IS\"\n"
                          "find\tvcome upon, as if by accident; meet with\tvdiscover the existence of\n"
                          "study\tvconsider in detail\tna detailed critical inspection\n"
                          "tarn\tna mountain lake (especially one formed by glaciers)\n"
                          "\n"
                          "found\t0\n"
                          "studies\t1\n"
                          "study\t1\n"
                          "tarn\t2\n";

TEST(MeaningsTable, LooksUpWordsAndTheirBaseForms)
{
    auto table = MeaningsTable::parse(asset);
    ASSERT_TRUE(table) << table.error().message;
    // Four words share three entries, because studies and study both carry the number 1.
    EXPECT_EQ(table.value().wordCount(), 4u);
    EXPECT_EQ(table.value().entryCount(), 3u);
    EXPECT_EQ(table.value().licence(), "WordNet 3.0 Copyright 2006 by Princeton University.\n\nTHIS DATABASE IS PROVIDED \"AS IS\"\n");

    auto studies = table.value().lookup("studies");
    ASSERT_TRUE(studies);
    EXPECT_EQ(studies->base, "study");
    // The letter in front of a sense gives its part, v for Verb and n for Noun, and the senses
    // keep the asset's order.
    EXPECT_EQ(studies->senses, (std::vector<WordSense> { { WordPart::Verb, "consider in detail" },
                                   { WordPart::Noun, "a detailed critical inspection" } }));
    EXPECT_EQ(table.value().lookup("found")->base, "find");
    EXPECT_EQ(table.value().lookup("tarn")->senses.size(), 1u);

    // Near misses must not match: studie is a prefix of studies, tarns extends tarn, aaa sorts
    // before the first word and zzz after the last. The final text is a complete line of the word
    // list, which a match against raw lines would accept.
    for (char const* unknown : { "the", "", "aaa", "zzz", "studie", "tarns", "found\t0" })
        EXPECT_FALSE(table.value().lookup(unknown)) << unknown;
}

TEST(MeaningsTable, RefusesADamagedAsset)
{
    // Messages count entries from 1 while the word list counts from 0, so with a single entry the
    // number 1 is already out of range. Words must strictly rise: a repeated tarn is refused just
    // like tarn after tarns.
    struct Case {
        std::string text;
        char const* message;
    } const cases[] = {
        { "", "the meanings asset is not one this game reads" },
        { "lexorb-meanings 3\n\n", "the meanings asset is not one this game reads" },
        { "lexorb-meanings 2\n", "the meanings asset is damaged: its word list is missing" },
        { "lexorb-meanings 2\ntarn\n\n", "the meanings asset is damaged: entry 1 is malformed" },
        { "lexorb-meanings 2\ntarn\txa lake\n\n", "the meanings asset is damaged: entry 1 is malformed" },
        { "lexorb-meanings 2\ntarn\tna lake\tn\n\n", "the meanings asset is damaged: entry 1 is malformed" },
        { "lexorb-meanings 2\ntarn\tna lake\n\ntarn\t1\n", "the meanings asset is damaged: the line of \"tarn\" is malformed" },
        { "lexorb-meanings 2\ntarn\tna lake\n\ntarn\t-1\n", "the meanings asset is damaged: the line of \"tarn\" is malformed" },
        { "lexorb-meanings 2\ntarn\tna lake\n\ntarn\n", "the meanings asset is damaged: the line of \"tarn\" is malformed" },
        { "lexorb-meanings 2\ntarn\tna lake\n\ntarn\t0\ntarn\t0\n", "the meanings asset is damaged: its words are out of order at \"tarn\"" },
        { "lexorb-meanings 2\ntarn\tna lake\n\ntarns\t0\ntarn\t0\n", "the meanings asset is damaged: its words are out of order at \"tarn\"" },
        { "lexorb-meanings 2\ntarn\tna lake\n\ntarn\t0", "the meanings asset is damaged: its last line is cut off" },
        { "lexorb-meanings 2\n# notice\n", "the meanings asset is damaged: its word list is missing" },
        { "lexorb-meanings 2\ntarn\tna lake\n# notice\n\ntarn\t0\n", "the meanings asset is damaged: a licence line follows entry 1" },
    };
    for (auto const& test : cases) {
        auto table = MeaningsTable::parse(test.text);
        ASSERT_FALSE(table) << test.text;
        EXPECT_EQ(table.error().message, test.message) << test.text;
    }
}

TEST(MeaningsTable, SurvivesBeingMovedAndCopied)
{
    auto parsed = MeaningsTable::parse(asset);
    ASSERT_TRUE(parsed);
    // Whatever the table keeps for finding its text has to follow both the move and the copy, or
    // this lookup would read the wrong memory.
    MeaningsTable moved = std::move(parsed).value();
    MeaningsTable copy = moved;
    EXPECT_EQ(copy.lookup("found")->senses.front().gloss, "come upon, as if by accident; meet with");
}

}
}
