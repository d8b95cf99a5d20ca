// The answers' time-outs; see AnswerDeadlines.h.
#include "server/http/AnswerDeadlines.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace lexorb::server {

// An answer still to be given. The list holds it weakly: once answered, the guard lets go of it and
// of the connection it answers, and the list drops it when it comes to it. Only the first of the two
// answers, the one that wins `given`, touches the rest.
struct AnswerDeadlines::Waiting {
    Respond respond;
    std::function<Response()> timedOut;
    std::atomic<bool> given { false };

    void give(Response response)
    {
        if (given.exchange(true))
            return;
        Respond once = std::move(respond);
        timedOut = nullptr;
        once(std::move(response));
    }
    void giveLate()
    {
        if (given.exchange(true))
            return;
        Respond once = std::move(respond);
        once(timedOut());
        timedOut = nullptr;
    }
};

struct AnswerDeadlines::State : std::enable_shared_from_this<AnswerDeadlines::State> {
    State(boost::asio::io_context& io, std::chrono::milliseconds bound)
        : bound(bound)
        , timer(boost::asio::make_strand(io))
    {
    }

    // Sets the timer for the front of the list, unless it is set already.
    void armLocked()
    {
        if (armed || stopped || due.empty())
            return;
        armed = true;
        // The timer belongs to its strand; this may run on any thread, so the setting is posted there.
        boost::asio::post(timer.get_executor(), [self = shared_from_this(), at = due.front().first] {
            self->timer.expires_at(at);
            self->timer.async_wait([self](boost::system::error_code error) {
                if (!error)
                    self->onTimer();
            });
        });
    }

    void onTimer()
    {
        std::vector<std::shared_ptr<Waiting>> late;
        {
            std::lock_guard lock(mutex);
            armed = false;
            if (stopped)
                return;
            auto now = Clock::now();
            while (!due.empty() && (due.front().first <= now || due.front().second.expired())) {
                if (auto waiting = due.front().second.lock())
                    late.push_back(std::move(waiting));
                due.pop_front();
            }
            armLocked();
        }
        for (auto const& waiting : late)
            waiting->giveLate();
    }

    std::chrono::milliseconds bound;
    boost::asio::steady_timer timer;
    std::mutex mutex;
    std::deque<std::pair<Clock::time_point, std::weak_ptr<Waiting>>> due;   // in the order due
    bool armed { false };
    bool stopped { false };
};

AnswerDeadlines::AnswerDeadlines(boost::asio::io_context& io, std::chrono::milliseconds bound)
    : m_state(std::make_shared<State>(io, bound))
{
}

AnswerDeadlines::~AnswerDeadlines()
{
    std::lock_guard lock(m_state->mutex);
    m_state->stopped = true;
    boost::asio::post(m_state->timer.get_executor(), [state = m_state] { state->timer.cancel(); });
}

AnswerDeadlines::Respond AnswerDeadlines::guard(Respond respond, std::function<Response()> timedOut)
{
    auto waiting = std::make_shared<Waiting>();
    waiting->respond = std::move(respond);
    waiting->timedOut = std::move(timedOut);
    {
        std::lock_guard lock(m_state->mutex);
        // Answers given by now are dropped from the front as new ones come, so the list holds little
        // more than the answers still to come.
        auto& due = m_state->due;
        while (!due.empty() && due.front().second.expired())
            due.pop_front();
        due.emplace_back(Clock::now() + m_state->bound, waiting);
        m_state->armLocked();
    }
    return [waiting](Response response) { waiting->give(std::move(response)); };
}

std::size_t AnswerDeadlines::listed()
{
    std::lock_guard lock(m_state->mutex);
    return m_state->due.size();
}

}
