// The TaskRunner of the GTK host: a thread per task, and GLib's main context for the way back.
#pragma once

#include "host/TaskRunner.h"

namespace lexorb {

class GlibTaskRunner final : public TaskRunner {
public:
    void run(std::function<void()> work, std::function<void()> then) override;
    void post(std::function<void()> task) override;
};

}
