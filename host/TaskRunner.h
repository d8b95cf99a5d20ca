// TaskRunner: blocking work (a download, a signature check) kept off the user-interface thread, its
// outcome brought back to that thread, where the bridge's answers and the page's messages go out.
#pragma once

#include <functional>

namespace lexorb {

class TaskRunner {
public:
    virtual ~TaskRunner() = default;
    // `work` runs on a worker thread; `then` runs afterwards on the user-interface thread.
    virtual void run(std::function<void()> work, std::function<void()> then) = 0;
    // `task` runs soon on the user-interface thread. Callable from any thread.
    virtual void post(std::function<void()> task) = 0;
};

}
