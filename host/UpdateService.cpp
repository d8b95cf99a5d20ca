// The update service's commands; see UpdateService.h.
#include "host/UpdateService.h"

#include "host/update/UpdateManifest.h"

#include <limits>
#include <utility>

namespace lexorb {

// A progress channel of the page: numbered messages, then an end message.
struct UpdateService::Channel {
    // Empty when the page gave no usable `onEvent`; messages are then dropped while `nextIndex`
    // still advances.
    std::optional<int> callbackId;
    int nextIndex { 0 };
    // Total bytes at the previous report. Reports carry running totals, so a chunk is the
    // difference: 4096 and then 10240 gives chunks of 4096 and 6144.
    std::uint64_t lastReceived { 0 };

    void send(UpdateHost const& host, nlohmann::json message)
    {
        if (callbackId && host.deliver)
            host.deliver(*callbackId, { { "index", nextIndex }, { "message", std::move(message) } });
        ++nextIndex;
    }
    // The end message takes an index like the others: after Started 0, Progress 1 and Finished 2
    // it goes out as 3.
    void end(UpdateHost const& host)
    {
        if (callbackId && host.deliver)
            host.deliver(*callbackId, { { "index", nextIndex }, { "end", true } });
        ++nextIndex;
    }
};

namespace {

// A missing key, arguments that are not an object, a number with a fraction and a value outside 0
// to the largest int all read as nothing.
std::optional<int> integerArgument(nlohmann::json const& args, char const* key)
{
    auto found = args.is_object() ? args.find(key) : args.end();
    if (found == args.end() || !found->is_number_integer())
        return std::nullopt;
    // Read at 64 bits so the range check comes before narrowing: 2147483648 is refused instead of
    // wrapping to a negative int.
    auto value = found->get<std::int64_t>();
    if (value < 0 || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}

Result<Ok> UpdateService::initialise(HostConfig const& config, CommandBridge& bridge)
{
    if (config.updates.endpoints.size() != 1 || !config.updates.endpoints.front().starts_with("https://"))
        return Error { "the update service needs exactly one https endpoint" };
    auto key = minisignPublicKeyFromSetting(config.updates.publicKey);
    if (!key)
        return Error { "the update service's public key is unusable: " + key.error().message };
    m_settings = config.updates;
    m_runningVersion = config.version;

    bridge.add("plugin:updater|check", [this](nlohmann::json const&, CommandCompletion done) { check(std::move(done)); });
    bridge.add("plugin:updater|download_and_install",
        [this](nlohmann::json const& args, CommandCompletion done) { downloadAndInstall(args, std::move(done)); });
    bridge.add("plugin:updater|download", [this](nlohmann::json const& args, CommandCompletion done) { download(args, std::move(done)); });
    bridge.add("plugin:updater|install", [this](nlohmann::json const& args, CommandCompletion done) { install(args, std::move(done)); });
    bridge.add("plugin:updater|failed_update", [this](nlohmann::json const&, CommandCompletion done) { failedUpdate(std::move(done)); });
    return Ok {};
}

void UpdateService::attach(UpdateHost host)
{
    m_host = std::move(host);
    auto agent = UpdateAgent::create({ .updates = m_settings, .runningVersion = m_runningVersion, .platformKeys = platformKeys(),
        .caFile = m_host.caFile, .connectTo = m_host.connectTo, .stall = std::chrono::seconds(30), .deadline = m_host.downloadDeadline,
        .maxReleaseBytes = 512ull * 1024 * 1024, .temporaryFolder = {} });
    // initialise() has checked the same settings.
    m_agent = agent ? std::shared_ptr<UpdateAgent>(std::move(agent).value()) : nullptr;
    m_unreportedFailure = m_host.failedAtLastStart;
    if (m_agent && m_unreportedFailure)
        m_agent->refuse(m_unreportedFailure->version, m_unreportedFailure->reason + ", so the version that was running started again");
}

void UpdateService::failedUpdate(CommandCompletion done)
{
    auto failure = std::exchange(m_unreportedFailure, std::nullopt);
    if (!failure)
        return done(nlohmann::json());
    done(nlohmann::json { { "version", failure->version }, { "reason", failure->reason } });
}

void UpdateService::check(CommandCompletion done)
{
    if (!m_agent || !m_host.tasks)
        return done(Error { "the update service is not ready" });
    // A program that cannot replace itself never offers an update.
    auto installation = m_host.findInstallation();
    if (!installation)
        return done(installation.error());

    auto outcome = std::make_shared<Result<std::optional<UpdateRecord>>>(Error { "the check did not run" });
    m_host.tasks->run([agent = m_agent, outcome] { *outcome = agent->check(); },
        m_guard.bind([outcome, done = std::move(done)] {
            if (!*outcome)
                return done(outcome->error());
            done(outcome->value() ? outcome->value()->json() : nlohmann::json());
        }));
}

void UpdateService::fetchRelease(char const* command, nlohmann::json const& args, CommandCompletion& refused,
    std::function<void(int rid, Result<VerifiedRelease>)> done)
{
    auto rid = integerArgument(args, "rid");
    if (!rid)
        return refused(Error { std::string(command) + " needs the update's rid" });
    if (!m_agent || !m_host.tasks)
        return refused(Error { "the update service is not ready" });
    auto channel = std::make_shared<Channel>();
    channel->callbackId = integerArgument(args, "onEvent");
    auto outcome = std::make_shared<Result<VerifiedRelease>>(Error { "the download did not run" });
    std::shared_ptr<TaskRunner> tasks = m_host.tasks;
    // Progress goes out on the user-interface thread, in order; the channel lives on that thread. The
    // guarded callback is made here, on that thread, and only copied on the worker's.
    auto sendProgress = m_guard.bind([this, channel](FetchProgress const& progress) {
        if (channel->nextIndex == 0)
            channel->send(m_host, { { "event", "Started" },
                                      { "data", { { "contentLength", progress.total ? nlohmann::json(*progress.total) : nlohmann::json() } } } });
        channel->send(m_host, { { "event", "Progress" }, { "data", { { "chunkLength", progress.received - channel->lastReceived } } } });
        channel->lastReceived = progress.received;
    });
    auto report = [tasks, sendProgress](FetchProgress const& progress) {
        tasks->post([sendProgress, progress]() mutable { sendProgress(progress); });
    };
    tasks->run([agent = m_agent, rid = *rid, outcome, report] { *outcome = agent->downloadVerified(rid, report); },
        m_guard.bind([this, channel, outcome, rid = *rid, done = std::move(done)] {
            if (*outcome) {
                channel->send(m_host, { { "event", "Finished" } });
                channel->end(m_host);
            }
            done(rid, std::move(*outcome));
        }));
}

void UpdateService::handOver(VerifiedRelease const& release, CommandCompletion const& done)
{
    auto refused = [&](Error error) {
        m_agent->refuse(release->version(), error.message);
        done(std::move(error));
    };
    auto installation = m_host.findInstallation();
    if (!installation)
        return refused(installation.error());
    if (!m_host.startInstaller)
        return refused(Error { "this program has no way to start an installer" });
    auto started = m_host.startInstaller(installation.value(), *release);
    if (!started)
        return refused(started.error());
    done(nlohmann::json());
    if (m_host.exit)
        m_host.exit();
}

void UpdateService::downloadAndInstall(nlohmann::json const& args, CommandCompletion done)
{
    fetchRelease("download_and_install", args, done, [this, done](int, Result<VerifiedRelease> release) {
        if (!release)
            return done(release.error());
        handOver(release.value(), done);
    });
}

void UpdateService::download(nlohmann::json const& args, CommandCompletion done)
{
    fetchRelease("download", args, done, [this, done](int rid, Result<VerifiedRelease> release) {
        if (!release)
            return done(release.error());
        m_downloaded[rid] = std::move(release).value();
        done(nlohmann::json());
    });
}

void UpdateService::install(nlohmann::json const& args, CommandCompletion done)
{
    auto rid = integerArgument(args, "rid");
    // An unusable `rid` is treated like one never downloaded, and both get the same error.
    auto found = rid ? m_downloaded.find(*rid) : m_downloaded.end();
    if (found == m_downloaded.end())
        return done(Error { "there is no downloaded update to install; download it first" });
    // The entry stays in the map, so an install that fails can be tried again without another
    // download.
    handOver(found->second, done);
}

}
