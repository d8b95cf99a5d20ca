// LivePlatformServices: the start-up errands of a build that knows the maker's game server — one small
// hello a day to that server, and on the open web the offline worker that keeps a copy of the game.
#pragma once

#include "game/ports/PlatformServices.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/PageLocation.h"
#include "services/Platform.h"

#include <functional>
#include <string>
#include <string_view>

namespace lexorb {

// Everything the errands work with. The references must outlive the services.
struct StartUpServices {
    KeyValueStore& store;
    Clock const& clock;
    HttpClient& http;
    PageLocation location;
    std::string pageQuery;
    // Registers the page's offline worker once the page has loaded, where the browser has service
    // workers; a refused registration is the browser's business.
    std::function<void()> registerWorker;
};

inline constexpr std::string_view helloDayKeyPrefix = "tarnel.hello.";
inline constexpr std::string_view helloPath = "/api/hello";

// "YYYY-MM-DD" of the moment in UTC. The server counts players per UTC day, so the hello does too,
// whatever the player's own calendar says.
std::string utcDateOf(Moment);

// The hello's body: {"g": game, "p": platform, "n": 1 for a profile that never said hello, else 0}.
std::string helloMessage(std::string_view gameId, PlatformKind, bool firstEver);

// Over https only, and never from a local development server (localhost..., 127...), where a worker
// would keep serving stale builds to the developer.
bool offlineWorkerWanted(PageLocation const&);

class LivePlatformServices final : public PlatformServices {
public:
    explicit LivePlatformServices(StartUpServices);

    void registerOfflineWorker() override;
    // Never in debug mode or under automation; on the open web only from the game server's own host,
    // so that copies of the page served elsewhere stay silent. The day is stored before sending: a
    // failed send is not repeated the same day.
    void sendDailyHello(std::string_view gameId) override;

private:
    StartUpServices m_services;
};

}
