// The meanings tool's rules over a small database in WordNet's own file formats: which lemma a game
// word is a form of, which senses it gets, and how glosses are cut.
#include "tools/meanings/WordMeaning.h"

#include <gtest/gtest.h>

namespace lexorb::tools {
namespace {

// Writes index, exception and data texts as WordNet lays them out; synsets are found by byte offset.
class DatabaseBuilder {
public:
    DatabaseBuilder()
    {
        // Each file opens with its licence, indented, which the reader must pass over.
        for (auto& index : m_index)
            index = "  1 This software and database is being provided to you, the LICENSEE, by  \n";
        for (auto& data : m_data)
            data = "  1 This software and database is being provided to you, the LICENSEE, by  \n";
    }

    // A lemma with one synset per gloss, most used first.
    DatabaseBuilder& lemma(PartOfSpeech part, std::string const& word, int tagged, std::vector<std::string> const& glosses)
    {
        std::string offsets;
        for (std::string const& gloss : glosses) {
            std::string& data = m_data[static_cast<std::size_t>(part)];
            char offset[9];
            std::snprintf(offset, sizeof offset, "%08zu", data.size());
            data += std::string(offset) + " 03 " + letterOf(part) + " 01 " + word + " 0 000 | " + gloss + "  \n";
            offsets += std::string(" ") + offset;
        }
        m_index[static_cast<std::size_t>(part)] += word + " " + letterOf(part) + " " + std::to_string(glosses.size()) + " 1 @ "
            + std::to_string(glosses.size()) + " " + std::to_string(tagged) + offsets + "  \n";
        return *this;
    }
    DatabaseBuilder& irregular(PartOfSpeech part, std::string const& form, std::string const& bases)
    {
        m_exceptions[static_cast<std::size_t>(part)] += form + " " + bases + "\n";
        return *this;
    }
    WordNetDictionary build() const { return WordNetDictionary::fromTexts(m_index, m_exceptions, m_data); }

private:
    std::array<std::string, 4> m_index, m_exceptions, m_data;
};

using enum PartOfSpeech;

WordNetDictionary const& database()
{
    static WordNetDictionary const dictionary = DatabaseBuilder {}
        .lemma(Noun, "cat", 9, { "feline mammal usually having thick soft fur" })
        .lemma(Noun, "study", 6, { "a detailed critical inspection", "applying the mind to learning" })
        .lemma(Verb, "study", 8, { "consider in detail; \"study the problem\"", "be a student" })
        .lemma(Adjective, "wise", 4, { "having or prompted by wisdom" })
        .lemma(Adjective, "large", 7, { "above average in size" })
        .lemma(Adjective, "tall", 5, { "great in vertical dimension" })
        .lemma(Verb, "walk", 9, { "use one's feet to advance" })
        .lemma(Verb, "bake", 3, { "cook and make edible by putting in a hot oven" })
        .lemma(Verb, "make", 40, { "engage in" })
        .lemma(Noun, "box", 5, { "a container" })
        .lemma(Noun, "church", 5, { "a place for public worship" })
        .lemma(Noun, "woman", 8, { "an adult female person" })
        .lemma(Noun, "glass", 6, { "a brittle transparent solid" })
        .lemma(Noun, "mouse", 3, { "any of numerous small rodents" })
        .lemma(Verb, "find", 90, { "come upon, as if by accident; meet with", "discover the existence of" })
        .lemma(Noun, "find", 2, { "a productive insight" })
        .lemma(Verb, "found", 4, { "set up or found" })
        .lemma(Adjective, "good", 80, { "having desirable or positive qualities" })
        .lemma(Adverb, "well", 60, { "in a good or proper manner" })
        .lemma(Noun, "run", 20, { "a score in baseball", "a race run on foot" })
        .lemma(Verb, "run", 70, { "move fast by using one's feet", "flee; take to one's heels", "stretch out over a distance" })
        .lemma(Noun, "tarn", 0, { "a mountain lake (especially one formed by glaciers)" })
        .lemma(Noun, "quote", 0, { "\"just an example\"" })
        .irregular(Noun, "mice", "mouse")
        .irregular(Verb, "ran", "run")
        .irregular(Verb, "found", "find")
        .irregular(Adjective, "better", "good well")
        .irregular(Adverb, "better", "well")
        .build();
    return dictionary;
}

TEST(WordMeaning, BaseFormsByTheRulesAndExceptionLists)
{
    struct Case {
        char const* word;
        char const* base;   // empty: no meaning at all
    } const cases[] = {
        { "cats", "cat" },           // plural
        { "studies", "study" },      // -ies, as a noun and a verb
        { "wiser", "wise" },         // -er after an e
        { "largest", "large" },      // -est after an e
        { "taller", "tall" },        // -er
        { "walked", "walk" },        // -ed
        { "baked", "bake" },         // -ed after an e
        { "making", "make" },        // -ing after an e
        { "boxes", "box" },          // -xes
        { "churches", "church" },    // -ches
        { "women", "woman" },        // -men
        { "mice", "mouse" },         // an irregular noun
        { "found", "find" },         // an irregular verb, seen far more often than the lemma "found"
        { "better", "good" },        // an irregular adjective
        { "glass", "glass" },        // a noun in -ss is no plural
        { "tarn", "tarn" },          // a lemma of its own
        { "the", "" },               // a function word: nothing
        { "cat", "cat" },
        { "catses", "" },            // the rules take off one ending only
    };
    for (auto const& test : cases)
        EXPECT_EQ(meaningOf(test.word, database()).base, test.base) << test.word;
}

TEST(WordMeaning, SensesTakeTurnsByPartOfSpeechAndStopAtThree)
{
    WordMeaning run = meaningOf("ran", database());
    EXPECT_EQ(run.base, "run");   // only as a verb: "ran" is no noun
    EXPECT_EQ(run.senses, (std::vector<Sense> { { Verb, "move fast by using one's feet" }, { Verb, "flee; take to one's heels" },
                              { Verb, "stretch out over a distance" } }));

    // The verb was seen more often, so it leads; then the noun; then the verb's second sense.
    WordMeaning studies = meaningOf("studies", database());
    EXPECT_EQ(studies.senses, (std::vector<Sense> { { Verb, "consider in detail" }, { Noun, "a detailed critical inspection" },
                                  { Verb, "be a student" } }));

    // A found word is only a form of the verb "find": the noun's sense stays out.
    WordMeaning found = meaningOf("found", database());
    EXPECT_EQ(found.senses, (std::vector<Sense> { { Verb, "come upon, as if by accident; meet with" }, { Verb, "discover the existence of" } }));

    // A lemma whose only gloss is an example has nothing to show.
    EXPECT_EQ(meaningOf("quote", database()), WordMeaning {});
}

TEST(WordMeaning, GlossesKeepTheirDefinitionsOnly)
{
    struct Case {
        char const* gloss;
        char const* shortened;
    } const cases[] = {
        { "a detailed critical inspection", "a detailed critical inspection" },
        { "consider in detail; \"study the problem\"; \"she studied the map\"", "consider in detail" },
        { "flee; take to one's heels; cut and run; \"If you see this man, run!\"", "flee; take to one's heels; cut and run" },
        { "(usually followed by `to') having the necessary means; ", "(usually followed by `to') having the necessary means" },
        { "\"only an example\"", "" },
    };
    for (auto const& test : cases)
        EXPECT_EQ(shortGloss(test.gloss), test.shortened) << test.gloss;
}

TEST(WordMeaning, AMalformedIndexIsRefusedWithItsFile)
{
    std::array<std::string, 4> index { "cat n 2 0 1 0 00000001\n", "", "", "" };
    try {
        (void)WordNetDictionary::fromTexts(index, {}, {});
        FAIL() << "a line with too few offsets was read";
    } catch (std::runtime_error const& error) {
        EXPECT_NE(std::string(error.what()).find("index.noun: malformed line: cat n 2"), std::string::npos) << error.what();
    }
}
TEST(WordMeaning, TheLicenceNoticeIsTheNounDataFilesHeadMadePlain)
{
    std::array<std::string, 4> data { "  1 WordNet 3.0 Copyright 2006 by Princeton University.  \n"
                                      "  2   \n"
                                      "  10 THIS DATABASE IS PROVIDED \"AS IS\"  \n"
                                      "00000123 03 n 01 entity 0 000 | that which is perceived  \n",
        "  1 another file's notice  \n", "", "" };
    auto dictionary = WordNetDictionary::fromTexts({}, {}, data);
    EXPECT_EQ(dictionary.licenceNotice(), "WordNet 3.0 Copyright 2006 by Princeton University.\n\nTHIS DATABASE IS PROVIDED \"AS IS\"\n");
    EXPECT_EQ(WordNetDictionary::fromTexts({}, {}, {}).licenceNotice(), "");
}

}
}
