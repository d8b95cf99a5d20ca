// The update service's work; see UpdateAgent.h.
#include "host/update/UpdateAgent.h"

#include "host/update/LinuxInstaller.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lexorb {

// Takes an offered release from the manifest to a checked file on disk. `check` stores the chosen
// entry in m_pending under a new rid, and downloadVerified needs a rid from there. fetchVerified
// then downloads into a fresh folder and tests the signature, the signed comment and, for Linux,
// the installer, in that order; a failure there goes into m_refused, which both calls consult. One
// lock guards the maps and the rid counter and is not held during downloads. The folder belongs to
// a ReleaseDownload, whose destructor removes it unless it was handed over.
ReleaseDownload::ReleaseDownload(std::filesystem::path folder, std::filesystem::path file, std::string version)
    : m_folder(std::move(folder))
    , m_file(std::move(file))
    , m_version(std::move(version))
{
}

ReleaseDownload::~ReleaseDownload()
{
    if (m_handedOver)
        return;
    // An exception leaving a destructor would end the program, so a failed removal is reported to
    // an error code and dropped.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::uint64_t ReleaseDownload::size() const
{
    std::error_code error;
    auto bytes = std::filesystem::file_size(m_file, error);
    // 0 also stands for a file whose size cannot be read; file_size itself would give the largest
    // possible number then.
    return error ? 0 : bytes;
}

std::string releaseFileName(std::string_view url)
{
    // The query goes first, so that a slash inside it is not taken for the path's last one:
    // "/a/x.run?k=b/c" gives "x.run".
    url = url.substr(0, url.find_first_of("?#"));
    if (auto scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
        auto path = url.find('/');
        // Without a path the answer is empty; otherwise the host would pass for a file name.
        url = path == std::string_view::npos ? std::string_view {} : url.substr(path);
    }
    auto slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

Result<Ok> checkReleaseComment(std::string_view comment, std::string_view version, std::span<std::string_view const> platforms,
    std::string_view fileName)
{
    // Four words, each apart by one space, and nothing more.
    std::vector<std::string_view> words;
    // A comment ending in a space yields a last, empty word, because `start` may equal the size.
    // The min turns "not found" into the size, so `start` passes the end and the loop stops. At
    // most five words are collected, enough to fail the test for four.
    for (std::size_t start = 0; start <= comment.size() && words.size() <= 4;) {
        std::size_t end = std::min(comment.find(' ', start), comment.size());
        words.push_back(comment.substr(start, end - start));
        start = end + 1;
    }
    // Two spaces in a row give an empty word and are refused here. Only spaces split, so tabs and
    // line ends would otherwise stay hidden inside a word.
    bool whole = words.size() == 4 && std::none_of(words.begin(), words.end(), [](std::string_view word) {
        return word.empty() || word.find_first_of("\t\r\n") != std::string_view::npos;
    });
    if (!whole || words[0] != "lexorb")
        return Error { "its signature does not name a lexorb release (its signed comment is \"" + std::string(comment) + "\")" };
    std::string_view signedVersion = words[1], platform = words[2], file = words[3];
    // Compared as text, not as numbers: the signed version must be spelled just as the manifest
    // spells it.
    if (signedVersion != version)
        return Error { "its signature is for version " + std::string(signedVersion) + ", not the " + std::string(version) + " offered" };
    if (std::find(platforms.begin(), platforms.end(), platform) == platforms.end())
        return Error { "its signature is for the platform " + std::string(platform) + ", not this one" };
    if (file != fileName)
        return Error { "its signature is for the file " + std::string(file) + ", not " + std::string(fileName) };
    return Ok {};
}

nlohmann::json UpdateRecord::json() const
{
    return {
        { "rid", rid },
        { "currentVersion", currentVersion },
        { "version", version },
        { "date", date ? nlohmann::json(*date) : nlohmann::json() },
        { "body", body ? nlohmann::json(*body) : nlohmann::json() },
        { "rawJson", rawJson },
        { "available", true },
    };
}

Result<std::unique_ptr<UpdateAgent>> UpdateAgent::create(UpdateAgentSettings settings)
{
    // `check` takes the front endpoint without testing for an empty list and relies on this.
    if (settings.updates.endpoints.size() != 1 || !settings.updates.endpoints.front().starts_with("https://"))
        return Error { "the update service needs exactly one https endpoint" };
    auto key = minisignPublicKeyFromSetting(settings.updates.publicKey);
    if (!key)
        return Error { "the update service's public key is unusable: " + key.error().message };
    return std::unique_ptr<UpdateAgent>(new UpdateAgent(std::move(settings), key.value()));
}

// The settings' platformKeys is a span, not a copy, so the array behind it must outlive the agent.
UpdateAgent::UpdateAgent(UpdateAgentSettings settings, MinisignPublicKey key)
    : m_settings(std::move(settings))
    , m_key(key)
{
}

Result<std::optional<UpdateRecord>> UpdateAgent::check()
{
    auto running = parseSemanticVersion(m_settings.runningVersion);
    if (!running)
        return Error { "the running version \"" + m_settings.runningVersion + "\" is not three dotted numbers" };
    std::string const& endpoint = m_settings.updates.endpoints.front();
    auto text = fetchHttps(endpoint,
        { .maxBytes = manifestSizeLimit, .stall = m_settings.stall, .deadline = std::chrono::minutes(1), .caFile = m_settings.caFile, .connectTo = m_settings.connectTo, .noCache = true });
    if (!text)
        return text.error();
    auto manifest = updateManifestFromText(std::string_view(reinterpret_cast<char const*>(text.value().data()), text.value().size()));
    if (!manifest)
        return Error { "the update manifest at " + endpoint + " is unusable: " + manifest.error().message };
    // An equal or older version is a success with an empty optional, not an error: running 0.2.6
    // and offered 0.2.6 ends here.
    if (manifest.value().semanticVersion <= *running)
        return std::optional<UpdateRecord> {};
    {
        std::lock_guard guard(m_lock);
        if (auto refused = m_refused.find(manifest.value().version); refused != m_refused.end())
            return Error { "the update to " + refused->first + " failed earlier and is tried again at the next start: " + refused->second };
    }
    auto release = releaseEntry(manifest.value(), m_settings.platformKeys);
    if (!release)
        return release.error();

    // Moves the raw manifest out, so this must stay after releaseEntry, which reads it. The rid is
    // a placeholder until the lock is held.
    UpdateRecord record {
        .rid = 0,
        .currentVersion = m_settings.runningVersion,
        .version = manifest.value().version,
        .date = manifest.value().pubDate,
        .body = manifest.value().notes,
        .rawJson = std::move(manifest.value().raw),
    };
    std::lock_guard guard(m_lock);
    record.rid = m_nextRid++;
    // Earlier handles stay valid: a new check adds an entry and replaces none.
    m_pending[record.rid] = Pending { std::move(release).value(), record.version };
    return std::optional<UpdateRecord>(std::move(record));
}

void UpdateAgent::refuse(std::string const& version, std::string const& reason)
{
    std::lock_guard guard(m_lock);
    // emplace leaves an existing entry alone, so the first reason given for a version is the one
    // kept.
    m_refused.emplace(version, reason);
}

Result<VerifiedRelease> UpdateAgent::downloadVerified(int rid, ProgressReport const& progress)
{
    Pending pending;
    {
        std::lock_guard guard(m_lock);
        auto found = m_pending.find(rid);
        if (found == m_pending.end())
            return Error { "there is no pending update " + std::to_string(rid) };
        // Copied so that the lock can be released before the download; a check can run meanwhile.
        pending = found->second;
        // Asked again because the version may have been refused after `check` handed out this rid.
        if (auto refused = m_refused.find(pending.version); refused != m_refused.end())
            return Error { "the update to " + refused->first + " failed earlier and is tried again at the next start: " + refused->second };
    }
    auto fetched = fetchVerified(pending, progress);
    if (!fetched)
        refuse(pending.version, fetched.error().message);
    return fetched;
}

Result<VerifiedRelease> UpdateAgent::fetchVerified(Pending const& pending, ProgressReport const& progress)
{
    std::error_code error;
    std::filesystem::path parent = m_settings.temporaryFolder.empty() ? std::filesystem::temp_directory_path(error) : m_settings.temporaryFolder;
    if (error)
        return Error { "there is no temporary folder to download the release into: " + error.message() };
    std::string folderTemplate = (parent / (std::string(downloadFolderPrefix) + "XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X's in place, so the string must be writable and
    // holds the real path afterwards. The new folder is open to its owner alone.
    if (!mkdtemp(folderTemplate.data()))
        return Error { "cannot make a folder to download the release into: " + std::string(std::strerror(errno)) };
    // From here the folder goes with `release` whatever happens, unless an installer takes it over.
    std::filesystem::path folder = folderTemplate;
    auto release = std::make_shared<ReleaseDownload>(folder, folder / "lexorb-update.run", pending.version);

    // O_EXCL refuses a file or link already at that path, O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile, and 0700 lets the owner run the file.
    int file = open(release->file().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (file < 0)
        return Error { "cannot write the release: " + std::string(std::strerror(errno)) };
    auto size = fetchHttpsToFile(pending.release.url,
        { .maxBytes = m_settings.maxReleaseBytes, .stall = m_settings.stall, .deadline = m_settings.deadline, .caFile = m_settings.caFile,
            .connectTo = m_settings.connectTo },
        file, progress);
    // Closed before either result is looked at, so that no path leaks the descriptor. Linux will
    // not execute a file still open for writing, and close can report a late write error.
    bool closed = close(file) == 0;
    if (!size)
        return size.error();
    if (!closed)
        return Error { "cannot write the release: " + std::string(std::strerror(errno)) };
    if (size.value() == 0)
        return Error { "the release " + pending.version + " from " + pending.release.url + " is empty" };

    auto comment = verifyMinisignFileBase64(release->file(), pending.release.signature, m_key);
    if (!comment)
        return Error { "the release " + pending.version + " failed its signature check: " + comment.error().message };
    // The top-level pair serves every platform, so its signature may name any of this build's keys.
    std::span<std::string_view const> platforms = m_settings.platformKeys;
    std::string_view entryPlatform = pending.release.platform;
    // An entry found under "linux-x86_64" must be signed for exactly that key. The span points at
    // the local view, which lives until the function returns.
    if (!entryPlatform.empty())
        platforms = std::span<std::string_view const>(&entryPlatform, 1);
    if (auto named = checkReleaseComment(comment.value(), pending.version, platforms, releaseFileName(pending.release.url)); !named)
        return Error { "the release " + pending.version + " was refused: " + named.error().message };
    // Goes by the accepted platform keys rather than by the system this was built for.
    bool linuxRelease = std::any_of(platforms.begin(), platforms.end(), [](std::string_view key) { return key.starts_with("linux-"); });
    if (linuxRelease) {
        if (auto runnable = inspectLinuxInstaller(release->file(), "lexorb " + pending.version); !runnable)
            return Error { "the release " + pending.version + " was refused: " + runnable.error().message };
    }
    return release;
}

}
