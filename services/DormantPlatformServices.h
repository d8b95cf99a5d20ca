// DormantPlatformServices: for a build without the maker's server and offline support: the start-up
// errands have nothing to do.
#pragma once

#include "services/PlatformServices.h"

namespace lexorb {

class DormantPlatformServices final : public PlatformServices {
public:
    void registerOfflineWorker() override { }
    void sendDailyHello(std::string_view) override { }
};

}
