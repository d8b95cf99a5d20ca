// The word list: how any text becomes a set, and the absent-then-loaded life of the Dictionary.
#include "game/core/Dictionary.h"
#include "game/core/EmbeddedWordList.h"
#include "tests/support/FakeAssetSource.h"

#include <gtest/gtest.h>

#include <string>

namespace lexorb {
namespace {

// Checks the word set against plain vectors of strings, then drives the Dictionary through loads
// that finish only when the fake asset source delivers. The set tests go from small odd texts to
// the full list and then to a larger generated one. The Dictionary tests separate two states that
// are easily confused: ready means the read has ended, while having a dictionary means it
// succeeded.
std::vector<std::string> pieces(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a final line feed, find returns npos; capping it at the text size keeps the last
        // piece and lets the next start step past the end.
        auto end = std::min(text.find('\n', start), text.size());
        if (end > start)
            out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Each case lists strings that must be found, near misses that must not, and the number of
// distinct pieces. Bytes are compared exactly, so a carriage return, a space or a different case
// makes another word.
TEST(WordSet, SplitsAtLineFeedsOnly)
{
    struct Case { std::string text; std::vector<std::string> in; std::vector<std::string> out; std::size_t size; };
    Case cases[] = {
        { "cat\ndog\n", { "cat", "dog" }, { "ca", "at", "catdog", "cat\n", "" }, 2 },
        { "cat\n\n\ndog", { "cat", "dog" }, { "", "\n" }, 2 },                       // empty pieces dropped, no final line feed
        { "cat\r\ndog\r\n", { "cat\r", "dog\r" }, { "cat", "dog" }, 2 },              // nothing trimmed
        { " cat \tDog\n", { " cat \tDog" }, { "cat", "dog", "Dog" }, 1 },
        { "cat\ncat\nCAT\n", { "cat", "CAT" }, { "Cat" }, 2 },                         // case-sensitive, repeats once
        { "", {}, { "", "a" }, 0 },
        { "\n\n\n", {}, { "", "\n" }, 0 },
        { std::string("a\0b\nc", 5), { std::string("a\0b", 3), "c" }, { "a" }, 2 },
        { "caf\xc3\xa9\n\xff\xfe\n", { "caf\xc3\xa9", "\xff\xfe" }, { "caf" }, 2 },
    };
    for (auto const& [text, in, out, size] : cases) {
        auto set = WordSet::fromText(text);
        ASSERT_TRUE(set);
        EXPECT_EQ(set.value().size(), size) << text;
        for (auto const& word : in)
            EXPECT_TRUE(set.value().contains(word)) << word;
        for (auto const& word : out)
            EXPECT_FALSE(set.value().contains(word)) << word;
    }
}

TEST(WordSet, HoldsTheWholeWordListAndNothingNear)
{
    std::string text(content::embeddedWordList());
    auto set = WordSet::fromText(text);
    ASSERT_TRUE(set);
    auto words = pieces(text);
    ASSERT_EQ(words.size(), 51'552u);
    // Equal sizes also show that the list holds no word twice, since the set would merge repeats.
    EXPECT_EQ(set.value().size(), words.size());
    int misses = 0;
    int falseHits = 0;
    for (auto const& word : words) {
        misses += !set.value().contains(word);
        // Tries three near misses per word: one letter added, the first letter replaced by a line
        // feed at the end, and the first letter in upper case, which is 32 lower in ASCII.
        falseHits += set.value().contains(word + "q") + set.value().contains(word.substr(1) + "\n")
            + set.value().contains(std::string(1, static_cast<char>(word[0] - 32)) + word.substr(1));
    }
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(falseHits, 0);
}

TEST(WordSet, LongPiecesAndManyWords)
{
    // Pieces of every length and far more words than the list has.
    std::string text;
    std::vector<std::string> words;
    for (int i = 0; i < 200'000; ++i) {
        // The leading numbers all differ, so no two words are equal, and zero to 22 trailing x's
        // vary the length. The largest product, 199999 times 7919, is about 1.58 billion and still
        // fits a 32-bit int.
        std::string word = std::to_string(i * 7919) + std::string(static_cast<std::size_t>(i % 23), 'x');
        words.push_back(word);
        text += word + "\n";
    }
    auto set = WordSet::fromText(text);
    ASSERT_TRUE(set);
    EXPECT_EQ(set.value().size(), words.size());
    for (int i = 0; i < 200'000; i += 97) {
        EXPECT_TRUE(set.value().contains(words[static_cast<std::size_t>(i)]));
        // No generated word contains a y, so each of these lookups has to miss.
        EXPECT_FALSE(set.value().contains(words[static_cast<std::size_t>(i)] + "y"));
    }
}

// The first callback is registered before delivery and must run exactly once when the load ends.
// One added afterwards runs immediately, so callers need not know whether loading has finished.
TEST(Dictionary, IsAbsentUntilTheLoadSucceeds)
{
    testing::FakeAssetSource assets;
    assets.texts["words.txt"] = "said\ndais\n";
    Dictionary dictionary;
    ReadySignal& ready = dictionary.loadDictionary(assets, "words.txt");
    int readyCalls = 0;
    ready.whenDone([&] { ++readyCalls; });

    EXPECT_FALSE(dictionary.hasDictionary());
    EXPECT_FALSE(dictionary.isWord("dais"));
    EXPECT_FALSE(ready.isDone());

    assets.deliver();
    EXPECT_TRUE(dictionary.hasDictionary());
    EXPECT_TRUE(dictionary.isWord("dais"));
    EXPECT_FALSE(dictionary.isWord("DAIS"));
    EXPECT_EQ(readyCalls, 1);
    int lateCalls = 0;
    dictionary.dictReady().whenDone([&] { ++lateCalls; });
    EXPECT_EQ(lateCalls, 1);
}

// A second request while the first is pending returns the same signal and queues no further read.
TEST(Dictionary, LoadsOnce)
{
    testing::FakeAssetSource assets;
    assets.texts["words.txt"] = "said\n";
    Dictionary dictionary;
    ReadySignal& first = dictionary.loadDictionary(assets, "words.txt");
    ReadySignal& second = dictionary.loadDictionary(assets, "words.txt");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(assets.pendingCount(), 1u);
}

// Nothing is stored under this name, so the read fails. The signal must still finish, or code
// waiting for it would never go on.
TEST(Dictionary, AFailedReadLeavesItAbsentButReady)
{
    testing::FakeAssetSource assets;
    Dictionary dictionary;
    dictionary.loadDictionary(assets, "missing.txt");
    assets.deliver();
    EXPECT_TRUE(dictionary.dictReady().isDone());
    EXPECT_FALSE(dictionary.hasDictionary());
    EXPECT_FALSE(dictionary.isWord("said"));
}

// An empty file counts as a successful load, unlike a failed read, yet the empty string is still
// not a word.
TEST(Dictionary, AnEmptyTextLoadsAnEmptyDictionary)
{
    testing::FakeAssetSource assets;
    assets.texts["words.txt"] = "";
    Dictionary dictionary;
    dictionary.loadDictionary(assets, "words.txt");
    assets.deliver();
    EXPECT_TRUE(dictionary.hasDictionary());
    EXPECT_FALSE(dictionary.isWord(""));
}

// The asset source outlives the dictionary here, so delivery happens with the request pending and
// its owner destroyed. The completion must not touch the dead object; reaching the end is the
// whole check.
TEST(Dictionary, AReadFinishingAfterTheDictionaryIsGoneIsHarmless)
{
    testing::FakeAssetSource assets;
    assets.texts["words.txt"] = "said\n";
    {
        Dictionary dictionary;
        dictionary.loadDictionary(assets, "words.txt");
    }
    assets.deliver();
    SUCCEED();
}

}
}
