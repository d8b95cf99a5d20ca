// AnswerDeadlines: the time-out on answers that wait for the database. Every such answer is given the
// same bound, so they fall due in the order they were taken: one list in that order and one timer for
// its front stand in for a timer per request, which cost a strand, a timer and two more hand-overs
// between threads on every exchange.
#pragma once

#include "server/http/RequestHandler.h"

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <functional>
#include <memory>

namespace lexorb::server {

class AnswerDeadlines {
public:
    using Respond = RequestHandler::Respond;
    using Clock = std::chrono::steady_clock;

    AnswerDeadlines(boost::asio::io_context& io, std::chrono::milliseconds bound);
    ~AnswerDeadlines();

    // `respond`, given the first of two answers: the one it is called with, or `timedOut()` once the
    // bound has passed without it. The other is dropped. Safe from any thread.
    Respond guard(Respond respond, std::function<Response()> timedOut);

    // Answers on the list: those still to come, and some given already and not yet dropped.
    std::size_t listed();

    struct Waiting;
    struct State;

private:
    std::shared_ptr<State> m_state;   // shared with the timer's handler, which may outlive this
};

}
