// ReadySignal: a one-shot "this has finished" notice. It never carries an error: whoever waits on it
// asks the finished object how it went.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace lexorb {

class ReadySignal {
public:
    bool isDone() const { return m_done; }

    // Runs `callback` once the signal completes; at once if it already has.
    void whenDone(std::function<void()> callback)
    {
        if (m_done)
            callback();
        else
            m_waiting.push_back(std::move(callback));
    }

    // Later calls do nothing: a signal completes once.
    void complete()
    {
        if (m_done)
            return;
        m_done = true;
        auto waiting = std::exchange(m_waiting, {});
        for (auto& callback : waiting)
            callback();
    }

private:
    bool m_done { false };
    std::vector<std::function<void()>> m_waiting;
};

}
