// HostBridge: the page's line to the program around it (the desktop host's services): a command with
// JSON arguments, answered once, and callbacks the host calls back by their id with JSON messages.
#pragma once

#include "base/Result.h"

#include <functional>
#include <string>

namespace lexorb {

class HostBridge {
public:
    using Answer = std::function<void(Result<std::string>)>;   // the answer's JSON text, or the refusal

    virtual ~HostBridge() = default;
    // `done` runs later on the game thread, exactly once.
    virtual void invoke(std::string const& command, std::string const& argsJson, Answer done) = 0;
    // The id the host calls `callback` back with, one JSON text per message.
    virtual int registerCallback(std::function<void(std::string const& json)> callback) = 0;
    virtual void unregisterCallback(int id) = 0;
};

}
