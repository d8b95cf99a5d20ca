// StackThread: runs one piece of work on a new thread with a stack of a given size and waits for
// it; std::thread cannot choose its stack. One implementation per system (host/linux/, host/windows/).
#pragma once

#include "base/Result.h"

#include <cstddef>
#include <functional>

namespace lexorb {

class StackThread {
public:
    // Fails only when the thread cannot be created; `work` has then not run.
    static Result<Ok> runAndJoin(std::size_t stackBytes, std::function<void()> const& work);
};

}
