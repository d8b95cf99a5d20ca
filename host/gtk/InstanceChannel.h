// InstanceChannel: how a second start of the program reaches the process that already holds the
// profile: a local socket inside the profile folder (mode 0700, so only this user gets near it), on
// which the running process brings its window to the front.
#pragma once

#include <functional>
#include <memory>
#include <string>

typedef struct _GSocketService GSocketService;

namespace lexorb {

class InstanceChannel {
public:
    // Listens at `socketPath`, replacing a socket left by an ended process (the caller holds the
    // profile's lock, so none is alive). `present` runs on the user-interface thread for each
    // request from a process of this user. Null when the socket cannot be made: second starts then
    // show their notice instead.
    static std::unique_ptr<InstanceChannel> listen(std::string const& socketPath, std::function<void()> present);
    ~InstanceChannel();
    InstanceChannel(InstanceChannel const&) = delete;
    InstanceChannel& operator=(InstanceChannel const&) = delete;

    // Asks the process listening at `socketPath` to present its window; true when it said it did,
    // within two seconds.
    static bool askToPresent(std::string const& socketPath);

private:
    InstanceChannel(GSocketService* service, std::function<void()> present);

    GSocketService* m_service { nullptr };
    std::function<void()> m_present;
};

}
