// Version order: the page's lenient comparison and the update manifest's strict reading.
#include "base/VersionOrder.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

TEST(VersionOrder, NewerVersionComparesThreePiecesAsNumbers)
{
    struct Case {
        char const* a;
        char const* b;
        bool newer;
    } const cases[] = {
        { "0.2.5", "0.2.4", true },
        { "0.2.4", "0.2.4", false },
        { "0.2.4", "0.2.5", false },
        { "0.10.0", "0.9.9", true },      // numbers, not text
        { "1.0", "1.0.0", false },        // a missing piece is 0
        { "1.0.1", "1.0", true },
        { "1.2.3-beta", "1.2.2", false }, // "3-beta" is not a number: 0
        { "1.2.3.9", "1.2.3", false },    // pieces after the third are ignored
        { "2", "1.9.9", true },
        { "", "0.0.0", false },
        { "x.y.z", "0.0.1", false },
        { "1.-1.0", "1.0.0", false },
    };
    for (auto const& test : cases)
        EXPECT_EQ(newerVersion(test.a, test.b), test.newer) << test.a << " vs " << test.b;
}

TEST(VersionOrder, SemanticVersionIsExactlyThreeNumbers)
{
    EXPECT_EQ(parseSemanticVersion("0.2.5"), (SemanticVersion { 0, 2, 5 }));
    EXPECT_EQ(parseSemanticVersion("10.20.30"), (SemanticVersion { 10, 20, 30 }));
    for (char const* text : { "", "1", "1.2", "1.2.3.4", "1.2.", ".1.2", "1..2", "1.2.x", "1.2.3-beta", " 1.2.3", "+1.2.3",
             "99999999999999999999.0.0" })
        EXPECT_FALSE(parseSemanticVersion(text)) << text;
}

}
}
