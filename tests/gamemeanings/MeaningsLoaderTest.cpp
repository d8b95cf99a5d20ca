// Loading the meanings asset on the first ask only: asks while it travels wait for it, a failure is
// told to every waiter and the next ask tries again.
#include "game/meanings/MeaningsLoader.h"

#include "tests/support/FakeAssetSource.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

std::string const asset = "lexorb-meanings 2\ntarn\tna mountain lake\n\ntarn\t0\n";
std::string const path = "assets/meanings-abc.txt";

TEST(MeaningsLoader, LoadsOnTheFirstAskAndAnswersEveryWaiterOnce)
{
    testing::FakeAssetSource assets;
    assets.texts[path] = asset;
    MeaningsLoader loader(assets, path);
    EXPECT_EQ(assets.pendingCount(), 0u);   // nothing is fetched before a card asks

    int answers = 0;
    auto expectTarn = [&](Result<MeaningsTable const*> table) {
        ASSERT_TRUE(table);
        EXPECT_EQ(table.value()->lookup("tarn")->senses.front().gloss, "a mountain lake");
        ++answers;
    };
    loader.whenReady(expectTarn);
    loader.whenReady(expectTarn);
    EXPECT_EQ(assets.pendingCount(), 1u);   // one fetch for both
    EXPECT_EQ(loader.state(), MeaningsLoader::State::Loading);
    EXPECT_EQ(answers, 0);

    assets.deliver();
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(loader.state(), MeaningsLoader::State::Ready);

    loader.whenReady(expectTarn);   // at once, without another fetch
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(assets.pendingCount(), 0u);
}

TEST(MeaningsLoader, AFailedLoadIsToldAndTheNextAskTriesAgain)
{
    struct Case {
        char const* what;
        std::optional<std::string> text;   // none: the fetch fails
        char const* message;
    } const cases[] = {
        { "network cut", std::nullopt, "no asset assets/meanings-abc.txt" },
        { "damaged", "lexorb-meanings 2\ntarn\n\n", "the meanings asset is damaged: entry 1 is malformed" },
        { "an error page", "<html>offline</html>", "the meanings asset is not one this game reads" },
    };
    for (auto const& test : cases) {
        testing::FakeAssetSource assets;
        if (test.text)
            assets.texts[path] = *test.text;
        MeaningsLoader loader(assets, path);
        std::optional<std::string> failure;
        loader.whenReady([&](Result<MeaningsTable const*> table) {
            ASSERT_FALSE(table);
            failure = table.error().message;
        });
        assets.deliver();
        EXPECT_EQ(failure, test.message) << test.what;
        EXPECT_EQ(loader.state(), MeaningsLoader::State::Failed) << test.what;
        EXPECT_EQ(loader.table(), nullptr) << test.what;

        // The connection is back: the next card loads it.
        assets.texts[path] = asset;
        bool ready = false;
        loader.whenReady([&](Result<MeaningsTable const*> table) { ready = table.isOk(); });
        assets.deliver();
        EXPECT_TRUE(ready) << test.what;
    }
}

TEST(MeaningsLoader, AnAnswerAfterTheLoaderIsGoneReachesNothing)
{
    testing::FakeAssetSource assets;
    assets.texts[path] = asset;
    bool answered = false;
    {
        MeaningsLoader loader(assets, path);
        loader.whenReady([&](Result<MeaningsTable const*>) { answered = true; });
    }
    assets.deliver();
    EXPECT_FALSE(answered);
}

}
}
