// UpdateAgent: the update service's work, apart from the bridge and the threads it runs on. `check`
// reads the manifest from the one endpoint and, when it offers a newer release for this build, keeps
// it as a pending update under a handle (`rid`) for the page; `downloadVerified` fetches that
// release into a private folder and hands it over only when its signature verifies against the
// trusted key, its signed comment names exactly the release offered ("lexorb VERSION PLATFORM FILE",
// as scripts/sign-release writes it), and, on Linux, it is an installer this program can run.
//
// A release that failed once (download, checks or hand-over) is not offered again until the program
// starts again: a bad release never keeps the player from the game.
//
// Both calls block: the service runs them on worker threads. They may run at the same time.
#pragma once

#include "host/UpdateSettings.h"
#include "host/update/HttpsFetch.h"
#include "host/update/MinisignSignature.h"
#include "host/update/UpdateManifest.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace lexorb {

// What a successful check tells the page.
struct UpdateRecord {
    int rid { 0 };
    std::string currentVersion;
    std::string version;
    std::optional<std::string> date;   // the manifest's pub_date
    std::optional<std::string> body;   // the manifest's notes
    nlohmann::json rawJson;

    nlohmann::json json() const;
};

// A verified release on disk, alone in a private folder that goes with this object unless an
// installer has taken the folder over.
class ReleaseDownload {
public:
    ReleaseDownload(std::filesystem::path folder, std::filesystem::path file, std::string version);
    ~ReleaseDownload();
    ReleaseDownload(ReleaseDownload const&) = delete;
    ReleaseDownload& operator=(ReleaseDownload const&) = delete;

    std::filesystem::path const& folder() const { return m_folder; }
    std::filesystem::path const& file() const { return m_file; }
    std::string const& version() const { return m_version; }
    std::uint64_t size() const;
    // The installer now owns the folder and removes it itself.
    void handOver() { m_handedOver = true; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    std::string m_version;
    bool m_handedOver { false };
};

using VerifiedRelease = std::shared_ptr<ReleaseDownload>;

// Ok when the release's signed comment names this release exactly: the game, `version`, one of
// `platforms` and the download's file name, "lexorb 0.2.6 linux-x86_64 lexorb-0.2.6-linux-x86_64.run".
// A genuine signature of another release (an older one offered as new) fails here.
Result<Ok> checkReleaseComment(std::string_view comment, std::string_view version, std::span<std::string_view const> platforms,
    std::string_view fileName);

// The file name at the end of an address's path.
std::string releaseFileName(std::string_view url);

// Where the update service keeps a release while it is checked: "lexorb-update-XXXXXX" under the
// temporary folder, which the installer recognises as its own to remove.
inline constexpr char downloadFolderPrefix[] = "lexorb-update-";

struct UpdateAgentSettings {
    UpdateSettings updates;
    std::string runningVersion;
    std::span<std::string_view const> platformKeys;
    // Trust these certificate authorities instead of the system's (tests; empty in the program).
    std::string caFile;
    std::string connectTo;   // see FetchLimits (tests; empty in the program)
    std::chrono::milliseconds stall { std::chrono::seconds(30) };
    // However steadily a server drips, the whole download ends by then.
    std::chrono::milliseconds deadline { std::chrono::minutes(10) };
    std::uint64_t maxReleaseBytes { 512ull * 1024 * 1024 };
    // Where download folders are made; empty means the system's temporary folder.
    std::filesystem::path temporaryFolder;
};

class UpdateAgent {
public:
    // Fails when the settings' public key is unusable: a build that cannot check signatures never
    // offers an update.
    static Result<std::unique_ptr<UpdateAgent>> create(UpdateAgentSettings);

    // None when the manifest offers nothing newer than the running version.
    Result<std::optional<UpdateRecord>> check();
    // The release, verified, in its own folder. Any failure marks the version as refused for this run.
    Result<VerifiedRelease> downloadVerified(int rid, ProgressReport const& progress = nullptr);
    // Marks `version` as failed for this run, with the reason (a hand-over that failed, or a failure
    // reported by the copy that ran before this one).
    void refuse(std::string const& version, std::string const& reason);

private:
    UpdateAgent(UpdateAgentSettings, MinisignPublicKey);

    struct Pending {
        ReleaseEntry release;
        std::string version;
    };

    Result<VerifiedRelease> fetchVerified(Pending const&, ProgressReport const&);

    UpdateAgentSettings m_settings;
    MinisignPublicKey m_key;
    std::mutex m_lock;   // guards the two below
    std::map<int, Pending> m_pending;
    std::map<std::string, std::string> m_refused;   // version -> why
    int m_nextRid { 1 };
};

}
