// The player key: how it is shown and read back in every spelling a player may type, and the ids this
// device makes and keeps.
#include "meta/sync/PlayerIdentity.h"
#include "meta/sync/PlayerKey.h"
#include "platform/InMemoryKeyValueStore.h"
#include "platform/native/SystemSecureRandom.h"
#include "tests/support/CountingSecureRandom.h"
#include "tests/support/FailingKeyValueStore.h"

#include <gtest/gtest.h>

#include <set>

namespace lexorb {
namespace {

constexpr char generated[] = "tk_0123456789abcdefghjk";
constexpr char issued[] = "tp_abcdefghijklmnopqrstuvwx";

TEST(PlayerKey, DisplayKeyGroupsBothLengths)
{
    EXPECT_EQ(displayKey(generated), "TAR-01234-56789-ABCDE-FGHJK");
    EXPECT_EQ(displayKey("tk_0123456789abcdefghj"), "TAR-012345-6789AB-CDEFGH-J");   // 19: groups of six
    EXPECT_EQ(displayKey(issued), "TAR-ABCDEF-GHIJKL-MNOPQR-STUVWX");
    EXPECT_EQ(displayKey("tk_abc"), "TAR-ABC");   // any other length groups by six
}

TEST(PlayerKey, NormaliseKeyTable)
{
    std::string const shown = "TAR-01234-56789-ABCDE-FGHJK";
    std::string const id = "tk_0123456789abcdefghjk";
    struct Case {
        std::string typed;
        std::optional<std::string> id;
    } const cases[] = {
        { shown, id },
        { "tar-01234-56789-abcde-fghjk", id },                       // lower case
        { "  TAR 01234 56789 ABCDE FGHJK ", id },                    // spaces for hyphens
        { "01234-56789-ABCDE-FGHJK", id },                           // no TAR-
        { "0123456789abcdefghjk", id },
        { "TAR_01234.56789\tABCDE\nFGHJK", id },                     // underscores, dots, any white space
        // Unicode white space as chat apps and word processors paste it: no-break, figure, narrow
        // no-break and em spaces, zero-width space and joiner, word joiner, byte-order mark, ideographic.
        { "TAR-01234\u00A056789\u2007ABCDE\u202FFGHJK", id },
        { "\u00A0\u2003TAR-01234-56789-ABCDE-FGHJK\u200B", id },         // before the prefix too
        { "TAR-0\u200B1234-5\u200D6789-ABCDE\u2060-FGHJK\uFEFF", id },
        { "\uFEFFTAR\u30000123456789abcdefghjk", id },
        { "TAR-01234\u00A9" "56789-ABCDE-FGHJK", std::nullopt },         // a sign that is not space
        { "TAR-O1234-56789-ABCDE-FGHJK", id },                       // O counts as 0
        { "TAR-0I2L4-56789-ABCDE-FGHJK", "tk_0121456789abcdefghjk" },   // I and L count as 1
        { "TAR-01234-56789-ABCDE-FGHJU", "tk_0123456789abcdefghjv" },   // U counts as V
        { "TAR-01234-56789-ABCDE-FGHJKM", std::nullopt },            // 21 characters
        { "TAR-01234-56789-ABCDE-FGH", std::nullopt },               // 19
        { "TAR-01234-56789-ABCDE-FGH!K", std::nullopt },             // a letter outside the alphabet
        // A prefix-looking start loses its three letters and is too short.
        { "tar4567890abcdefghjk", std::nullopt },
        { "TAR-ABCDEF-GHIJKL-MNOPQR-STUVWX", "tp_abcdef" "gh1jk1mn0pqrstvvwx" },   // 24: the server's form, replacements made
        { "TAR-ABCDEF-GHJKMN-PQRSTV-WXYZ01", "tp_abcdefghjkmnpqrstvwxyz01" },
        { "TAR-ABCDEF-GHJKMN-PQRSTV-WXYZ0!", std::nullopt },         // 24 with a character outside a-z0-9
        { "", std::nullopt },
        { "TAR-", std::nullopt },
        { "<b>TAR-01234-56789-ABCDE-FGHJK</b>", std::nullopt },      // markup
        { "TAR-01234\x01" "56789-ABCDE-FGHJK", std::nullopt },       // a control character
        { std::string(100000, 'a'), std::nullopt },                  // very long
    };
    for (auto const& c : cases)
        EXPECT_EQ(normaliseKey(c.typed), c.id) << c.typed.substr(0, 60);
}

TEST(PlayerKey, ShownKeysReadBackAsTheirIds)
{
    for (std::string id : { std::string(generated), std::string("tp_abcdefghjkmnpqrstvwxyz01") }) {
        EXPECT_EQ(normaliseKey(displayKey(id)), id);
        EXPECT_TRUE(isPlayerId(id));
    }
}

TEST(PlayerIdentity, MakesStoresAndKeepsIds)
{
    InMemoryKeyValueStore store;
    testing::CountingSecureRandom random;
    PlayerIdentity identity(store, random);
    std::string player = identity.playerId();
    EXPECT_EQ(player, generated);
    EXPECT_EQ(identity.playerId(), player);
    EXPECT_EQ(*store.read(playerStoreKey).value(), player);
    std::string device = identity.deviceId();
    EXPECT_TRUE(isDeviceId(device));
    EXPECT_EQ(device, "mnpqrstvwxyz");   // bytes 20..31: the next twelve characters
    EXPECT_EQ(identity.deviceId(), device);
    EXPECT_EQ(random.calls, 2);
}

TEST(PlayerIdentity, ReplacesStoredValuesOfTheWrongForm)
{
    InMemoryKeyValueStore store;
    testing::CountingSecureRandom random;
    (void)store.write(playerStoreKey, "tk_short");
    (void)store.write(deviceStoreKey, "ABCDEFGHIJKL");
    PlayerIdentity identity(store, random);
    EXPECT_TRUE(isGeneratedPlayerId(identity.playerId()));
    EXPECT_TRUE(isDeviceId(identity.deviceId()));
    (void)store.write(playerStoreKey, issued);
    EXPECT_EQ(identity.playerId(), issued);   // a server-issued id is kept as it is
}

TEST(PlayerIdentity, KeyFlagAndAdoption)
{
    InMemoryKeyValueStore store;
    testing::CountingSecureRandom random;
    PlayerIdentity identity(store, random);
    EXPECT_FALSE(identity.keyOn());
    (void)store.write(keyOnStoreKey, "true");
    EXPECT_FALSE(identity.keyOn());
    identity.setKeyOn();
    EXPECT_TRUE(identity.keyOn());
    InMemoryKeyValueStore other;
    PlayerIdentity joining(other, random);
    ASSERT_TRUE(joining.adoptPlayer(issued));
    EXPECT_TRUE(joining.keyOn());
    EXPECT_EQ(joining.playerId(), issued);
}

TEST(PlayerIdentity, FailuresGiveEmptyIds)
{
    InMemoryKeyValueStore inner;
    testing::FailingKeyValueStore store(inner);
    testing::CountingSecureRandom random;
    PlayerIdentity identity(store, random);
    store.fault = testing::StoreFault::Writes;
    EXPECT_EQ(identity.playerId(), "");   // an id that could not be kept is never handed out
    store.fault = testing::StoreFault::Reads;
    EXPECT_EQ(identity.deviceId(), "");
    EXPECT_FALSE(identity.keyOn());
    store.fault = testing::StoreFault::None;
    random.broken = true;
    EXPECT_EQ(identity.playerId(), "");
    EXPECT_FALSE(store.read(playerStoreKey).value().has_value());
}

TEST(PlayerIdentity, SystemSourceGivesDistinctWellFormedIds)
{
    SystemSecureRandom random;
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        InMemoryKeyValueStore store;
        PlayerIdentity identity(store, random);
        std::string id = identity.playerId();
        EXPECT_TRUE(isGeneratedPlayerId(id)) << id;
        EXPECT_TRUE(isDeviceId(identity.deviceId()));
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 50u);
}

}
}
