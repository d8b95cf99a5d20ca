// PlatformServices: the start-up errands that depend on where the game runs — the daily hello to the
// maker's server and the offline support of the web version.
#pragma once

#include <string_view>

namespace lexorb {

class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    // Where the platform allows it (the open web); elsewhere nothing.
    virtual void registerOfflineWorker() = 0;
    // At most once a day; failures are silent.
    virtual void sendDailyHello(std::string_view gameId) = 0;
};

}
