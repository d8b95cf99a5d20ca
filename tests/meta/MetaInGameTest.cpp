// The meta layer inside the whole game: wins earn season points (replays too), a reward that becomes
// claimable is announced through the game's toast, coins it pays land in the game's save record, and
// the looks the player wears come back at the next start.
#include "meta/LiveMetaLayer.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

using testing::HeadlessGame;

struct MetaGame {
    explicit MetaGame(std::string const& today)
        : game(today)
    {
        game.makeMeta = [this]() -> std::unique_ptr<MetaLayer> {
            auto made = std::make_unique<LiveMetaLayer>(MetaServices {
                .store = game.store,
                .clock = game.time.clock(),
                .http = http,
                .pageQuery = "",
                .platform = PlatformKind::Web,
                .serverBase = "",
                .toast = [this](std::string const& text) {
                    if (GameUi* ui = game.controller ? game.controller->ui() : nullptr)
                        ui->toast(text);
                },
            });
            layer = made.get();
            return made;
        };
        game.boot();
        game.loadWords();
    }

    std::int64_t seasonPoints() { return layer->store()->season(layer->season()->key).pts; }
    void win(int level)
    {
        ASSERT_TRUE(game.game().start(level, ""));
        game.solve();
        ASSERT_TRUE(game.game().ended());
    }
    void winDaily()
    {
        game.game().daily();
        game.solve();
        ASSERT_TRUE(game.game().ended());
    }

    testing::FakeHttpClient http;
    LiveMetaLayer* layer { nullptr };
    HeadlessGame game;
};

TEST(MetaInGame, WinsEarnSeasonPointsAndTheFirstRewardIsAnnounced)
{
    MetaGame rig("2026-12-10");
    ASSERT_TRUE(rig.layer->season());
    ASSERT_EQ(rig.layer->season()->season.name, "Winter");
    ASSERT_EQ(rig.http.requests.size(), 1u);
    EXPECT_EQ(rig.http.requests[0].url, "/seasons.json");
    std::int64_t firstTier = rig.layer->track().at(0).pts;
    ASSERT_GT(firstTier, 6);
    ASSERT_LE(firstTier, 18);

    rig.win(0);
    EXPECT_EQ(rig.seasonPoints(), 6);
    EXPECT_TRUE(rig.game.log.matching("toast Winter reward").empty());

    rig.winDaily();
    EXPECT_EQ(rig.seasonPoints(), 18);
    EXPECT_EQ(rig.game.log.matching("toast Winter reward ready! Open the season to claim it."),
        std::vector<std::string> { "toast Winter reward ready! Open the season to claim it." });
    EXPECT_FALSE(rig.layer->store()->claimable(rig.layer->season()->key, rig.layer->track()).empty());

    // A replay earns points too; the same reward is not announced twice.
    rig.win(0);
    EXPECT_EQ(rig.seasonPoints(), 24);
    EXPECT_EQ(rig.game.log.matching("toast Winter reward").size(), 1u);

    // The points are in the stored record: a new start of the program sees them.
    rig.game.restart();
    EXPECT_EQ(rig.seasonPoints(), 24);
}

TEST(MetaInGame, CoinRewardsArePaidIntoTheSaveRecord)
{
    MetaGame rig("2026-12-10");
    std::string key = rig.layer->season()->key;
    auto const& track = rig.layer->track();
    auto coinTier = std::find_if(track.begin(), track.end(), [](RewardTier const& tier) { return tier.free.kind == Reward::Kind::Coins; });
    ASSERT_NE(coinTier, track.end());
    int tier = static_cast<int>(coinTier - track.begin());
    rig.layer->store()->addPoints(key, static_cast<double>(coinTier->pts));

    std::int64_t before = rig.game.save().coins;
    auto paid = rig.layer->store()->claim(key, track, tier, Column::Free);
    ASSERT_TRUE(paid);
    EXPECT_EQ(rig.game.save().coins, before + coinTier->free.amount);
    // Saved at once, as every coin change of the game is.
    EXPECT_NE(rig.game.storedText().find("\"coins\":" + std::to_string(before + coinTier->free.amount)), std::string::npos);
}

}
}
