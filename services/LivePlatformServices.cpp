#include "services/LivePlatformServices.h"

#include "common/DayKey.h"
#include "common/DebugMode.h"

#include <nlohmann/json.hpp>

namespace lexorb {

namespace {

constexpr std::int64_t msPerDay = 86'400'000;

bool startsWith(std::string_view text, std::string_view head)
{
    // substr cuts the length down to what is there, so a text shorter than the head simply
    // compares unequal.
    return text.substr(0, head.size()) == head;
}

}

std::string utcDateOf(Moment moment)
{
    // For example -1 ms divides to 0 with remainder -1, so the day is -1, 1969-12-31; -86'400'000
    // has no remainder and is day -1 too.
    std::int64_t ms = msOf(moment);
    // Whole days since the epoch, rounded down also before 1970.
    std::int64_t days = ms / msPerDay - (ms % msPerDay < 0 ? 1 : 0);
    return formatDayKey(civilFromDays(days));
}

std::string helloMessage(std::string_view gameId, PlatformKind kind, bool firstEver)
{
    nlohmann::ordered_json message {
        { "g", gameId },
        { "p", platformKindName(kind) },
        { "n", firstEver ? 1 : 0 },
    };
    return message.dump();
}

bool offlineWorkerWanted(PageLocation const& location)
{
    return location.protocol == "https:" && !startsWith(location.hostname, "localhost")
        && !startsWith(location.hostname, "127.");
}

LivePlatformServices::LivePlatformServices(StartUpServices services)
    : m_services(std::move(services))
{
}

void LivePlatformServices::registerOfflineWorker()
{
    if (offlineWorkerWanted(m_services.location) && m_services.registerWorker)
        m_services.registerWorker();
}

void LivePlatformServices::sendDailyHello(std::string_view gameId)
{
    if (m_services.location.automated || debugModeOn(m_services.pageQuery, m_services.store))
        return;
    PlatformKind kind = platformKind(m_services.location);
    if (kind == PlatformKind::Web && m_services.location.hostname != gameServerHost())
        return;

    std::string key = std::string(helloDayKeyPrefix) + std::string(gameId);
    std::string today = utcDateOf(m_services.clock.now());
    auto stored = m_services.store.read(key);
    if (!stored || stored.value() == std::optional<std::string> { today })
        return;
    bool firstEver = !stored.value().has_value();
    if (!m_services.store.write(key, today))
        return;

    // JSON, as every write the server takes: it refuses the types that another site's page could send
    // it unasked. Off the web the server is another origin and first answers a CORS preflight; the
    // request waits for it without keep-alive, which not every web engine sends after a preflight.
    PostOptions options { .contentType = "application/json",
        .keepAlive = kind == PlatformKind::Web ? KeepAlive::Yes : KeepAlive::No,
        .mode = CorsMode::Cors };
    // The answer means nothing to the game: whatever comes back is dropped.
    m_services.http.post(serverBase(kind) + std::string(helloPath), helloMessage(gameId, kind, firstEver), options,
        [](Result<HttpResponse>) { });
}

}
