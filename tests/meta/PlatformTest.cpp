// Platform kind and server base: the desktop host, the mobile shell and the open web told apart.
#include "services/Platform.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// Feeds sample page locations to platformKind, then checks separately what serverBase and
// platformKindName give for each kind. Web is the fallback: a page counts as desktop or Android
// only on a definite sign.
TEST(Platform, KindFromWhereThePageRuns)
{
    struct Case {
        PageLocation location;
        PlatformKind kind;
    };
    // With both flags false, https on localhost is Android only while the port is empty: port 8443
    // or plain http gives Web. A host that merely starts with lexorb.localhost, or an empty
    // location, gives Web too.
    std::vector<Case> const cases {
        { { "lexorb:", "lexorb.localhost", "", false, false }, PlatformKind::Desktop },
        { { "http:", "127.0.0.1", "8080", true, false }, PlatformKind::Desktop },   // the bridge alone says so
        { { "https:", "localhost", "", false, false }, PlatformKind::Android },
        { { "https:", "example.org", "", false, true }, PlatformKind::Android },
        { { "https:", "localhost", "8443", false, false }, PlatformKind::Web },
        { { "http:", "localhost", "", false, false }, PlatformKind::Web },
        { { "https:", "tarnel.games", "", false, false }, PlatformKind::Web },
        { { "https:", "lexorb.localhost.example", "", false, false }, PlatformKind::Web },
        { {}, PlatformKind::Web },
    };
    // A failed EXPECT_EQ lets the loop go on, so the printed location tells which row broke.
    for (auto const& c : cases)
        EXPECT_EQ(platformKind(c.location), c.kind) << c.location.protocol << "//" << c.location.hostname << ":" << c.location.port;
}

TEST(Platform, ServerBaseIsThePagesOwnOriginOnTheWebAndTheGameServerElsewhere)
{
    EXPECT_EQ(serverBase(PlatformKind::Web), "");
    EXPECT_EQ(serverBase(PlatformKind::Desktop), gameServerOrigin());
    EXPECT_EQ(serverBase(PlatformKind::Android), gameServerOrigin());
    EXPECT_EQ(gameServerOrigin().substr(0, 8), "https://");
    EXPECT_NE(gameServerOrigin().back(), '/');
    // The desktop name is "windows", unlike its enumerator.
    EXPECT_EQ(platformKindName(PlatformKind::Desktop), "windows");
    EXPECT_EQ(platformKindName(PlatformKind::Android), "android");
    EXPECT_EQ(platformKindName(PlatformKind::Web), "web");
}

}
}
