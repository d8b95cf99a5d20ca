// One client's share of the network threads: at most its share of requests are worked on at once,
// the rest go on in the order they came as the others are done, and other clients never wait on it.
#include "server/http/ClientShares.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexorb::server {
namespace {

TEST(ClientShares, AClientPastItsShareWaitsItsTurnAndOthersDoNot)
{
    ClientShares shares(2);
    std::vector<std::string> started;
    auto start = [&](std::string const& client, std::string const& request) {
        if (shares.enter(client, [&started, request] { started.push_back(request); }))
            started.push_back(request);
    };
    for (std::string request : { "heavy 1", "heavy 2", "heavy 3", "heavy 4" })
        start("198.51.100.1", request);
    start("203.0.113.2", "normal 1");
    start("203.0.113.2", "normal 2");
    EXPECT_EQ(started, (std::vector<std::string> { "heavy 1", "heavy 2", "normal 1", "normal 2" }));

    shares.leave("198.51.100.1");   // heavy 1 done: heavy 3 takes its place
    shares.leave("203.0.113.2");
    EXPECT_EQ(started.back(), "heavy 3");
    shares.leave("198.51.100.1");
    EXPECT_EQ(started.back(), "heavy 4");
    EXPECT_EQ(started.size(), 6u);

    // Clients are forgotten once nothing of theirs is under way or waiting.
    shares.leave("203.0.113.2");
    EXPECT_EQ(shares.clients(), 1u);
    shares.leave("198.51.100.1");
    shares.leave("198.51.100.1");
    EXPECT_EQ(shares.clients(), 0u);
    shares.leave("198.51.100.1");   // one leave too many changes nothing
    EXPECT_TRUE(shares.enter("198.51.100.1", [] { FAIL() << "room was left"; }));
}

}
}
