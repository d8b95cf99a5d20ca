// The database answers' time-outs: each request is answered exactly once, by the database or, past
// the bound, by the time-out; answers given in time are never followed by a late one.
#include "server/http/AnswerDeadlines.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace lexorb::server {
namespace {

using namespace std::chrono_literals;

struct Answers {
    std::mutex mutex;
    std::vector<std::pair<int, unsigned>> given;   // request number, status

    AnswerDeadlines::Respond respondFor(int request)
    {
        return [this, request](Response response) {
            std::lock_guard lock(mutex);
            given.emplace_back(request, response.status());
        };
    }
    std::vector<unsigned> statusesOf(int request)
    {
        std::lock_guard lock(mutex);
        std::vector<unsigned> statuses;
        for (auto const& [number, status] : given)
            if (number == request)
                statuses.push_back(status);
        return statuses;
    }
};

Response late() { return errorResponse(http::status::service_unavailable, "late"); }

TEST(AnswerDeadlines, EachRequestIsAnsweredOnceInTimeOrByTheTimeOut)
{
    boost::asio::io_context io;
    AnswerDeadlines deadlines(io, 20ms);
    Answers answers;
    // Even requests are answered at once, odd ones never: among them the list's front, whose
    // time-out is the one the timer is set for, and answered requests between the waiting ones.
    std::vector<AnswerDeadlines::Respond> guarded;
    for (int i = 0; i < 40; ++i) {
        guarded.push_back(deadlines.guard(answers.respondFor(i), late));
        if (i % 2 == 0)
            guarded.back()(errorResponse(http::status::ok, "in time"));
    }
    // Run until every odd one has had its time-out, and a while longer for any stray one.
    for (int turn = 0; turn < 200 && answers.statusesOf(39).empty(); ++turn)
        io.run_for(5ms);
    io.run_for(40ms);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(answers.statusesOf(i), std::vector<unsigned> { i % 2 == 0 ? 200u : 503u }) << i;

    // An answer that comes after its time-out is dropped.
    guarded[1](errorResponse(http::status::ok, "too late"));
    EXPECT_EQ(answers.statusesOf(1), std::vector<unsigned> { 503u });
    // Answered and timed-out requests are dropped from the list as it goes.
    deadlines.guard(answers.respondFor(100), late)(errorResponse(http::status::ok, "in time"));
    EXPECT_LE(deadlines.listed(), 1u);
}

TEST(AnswerDeadlines, AnAnswerRacingItsTimeOutIsGivenOnce)
{
    // The bound is about as long as the database takes, from threads of its own, so that both
    // answers come at about the same moment; whichever comes first, each request gets one.
    boost::asio::io_context io;
    AnswerDeadlines deadlines(io, 1ms);
    Answers answers;
    std::atomic<bool> done { false };
    std::thread timerThread([&] {
        while (!done) {
            io.run_for(1ms);
            io.restart();
        }
    });
    std::vector<std::thread> databases;
    for (int thread = 0; thread < 4; ++thread)
        databases.emplace_back([&, thread] {
            for (int i = 0; i < 500; ++i) {
                auto respond = deadlines.guard(answers.respondFor(thread * 1000 + i), late);
                std::this_thread::sleep_for(std::chrono::microseconds(i % 3 == 0 ? 1500 : 500));
                respond(errorResponse(http::status::ok, "answer"));
            }
        });
    for (auto& database : databases)
        database.join();
    std::this_thread::sleep_for(20ms);
    done = true;
    timerThread.join();
    std::lock_guard lock(answers.mutex);
    EXPECT_EQ(answers.given.size(), 2000u);
}

}
}
