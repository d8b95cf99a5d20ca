// UpdateService: the signed update service behind `plugin:updater|…`. `check` reads the manifest
// and answers with the newer release it offers, or null; `download_and_install` downloads that
// release with progress on the page's channel, verifies it against the public key the program was
// built with, starts its installer and ends the program. Nothing is installed unless the signature
// verifies and names the release offered, and only a program put in place by its installer updates
// itself. A release that fails is not tried again in this run; the program goes on as it was.
// `failed_update` answers once, with the version and the reason, when this copy was started again
// after that version's installer failed (null otherwise, and ever after), so that the page says so
// once even though the check refuses that version without a word.
//
// The service is registered before the window exists; the running program attaches what it needs
// from the window (`attach`) before the page loads.
#pragma once

#include "base/LifetimeGuard.h"
#include "host/HostService.h"
#include "host/TaskRunner.h"
#include "host/UpdateSettings.h"
#include "host/update/Installation.h"
#include "host/update/UpdateAgent.h"

#include <functional>
#include <memory>
#include <span>

namespace lexorb {

// Starts the installer of a verified release; on success the installer owns the release's folder.
using InstallerStarter = std::function<Result<Ok>(Installation const&, ReleaseDownload& release)>;

// What the update service needs from the running program.
struct UpdateHost {
    std::shared_ptr<TaskRunner> tasks;
    // Sends one message to the page's callback `callbackId` (a progress channel).
    std::function<void(int callbackId, nlohmann::json const& message)> deliver;
    // Ends the program with status 0 once an installer has started.
    std::function<void()> exit;
    std::function<Result<Installation>()> findInstallation { findOwnInstallation };
    // Starts the verified installer as an update of the installation (it restarts the program).
    InstallerStarter startInstaller;
    // The update whose installer failed at the copy that ran before this one, if one did.
    std::optional<FailedUpdate> failedAtLastStart;
    std::chrono::milliseconds downloadDeadline { std::chrono::minutes(10) };
    std::string caFile;   // certificate authorities to trust instead of the system's: tests only
    std::string connectTo;   // where connections to the update server go instead: tests only
};

class UpdateService final : public HostService {
public:
    std::string_view name() const override { return "updater"; }
    Result<Ok> initialise(HostConfig const&, CommandBridge&) override;
    void attach(UpdateHost);

    UpdateSettings const& settings() const { return m_settings; }

private:
    struct Channel;

    void check(CommandCompletion);
    void downloadAndInstall(nlohmann::json const& args, CommandCompletion);
    void download(nlohmann::json const& args, CommandCompletion);
    void install(nlohmann::json const& args, CommandCompletion);
    void failedUpdate(CommandCompletion);
    // The release named by the arguments' `rid`, downloaded and verified on a worker, with progress on
    // the channel `onEvent`; arguments the command cannot take go to `refused` at once.
    void fetchRelease(char const* command, nlohmann::json const& args, CommandCompletion& refused,
        std::function<void(int rid, Result<VerifiedRelease>)> done);
    // Starts the installer of a verified release, answers the page, and ends the program.
    void handOver(VerifiedRelease const& release, CommandCompletion const& done);

    UpdateSettings m_settings;
    std::string m_runningVersion;
    UpdateHost m_host;
    std::shared_ptr<UpdateAgent> m_agent;
    std::map<int, VerifiedRelease> m_downloaded;   // `download` keeps releases for `install`
    std::optional<FailedUpdate> m_unreportedFailure;
    // Work that finishes after the service is gone does nothing.
    LifetimeGuard m_guard;
};

}
