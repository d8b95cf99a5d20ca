// HttpsFetch over libcurl; see HttpsFetch.h.
#include "host/update/HttpsFetch.h"

#include <curl/curl.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace lexorb {

namespace {

// The state one transfer shares with its curl callbacks. They can only tell curl to stop, so the
// reason is kept here in `tooLarge` or `writeError` for perform to read afterwards.
struct Transfer {
    std::vector<std::uint8_t> body;
    int descriptor { -1 };   // when >= 0 the body goes there instead
    std::uint64_t written { 0 };
    int writeError { 0 };
    std::uint64_t maxBytes { 0 };
    bool tooLarge { false };
    ProgressReport const* progress { nullptr };
    std::uint64_t reported { 0 };
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    std::size_t length = size * count;
    std::uint64_t held = transfer.descriptor >= 0 ? transfer.written : transfer.body.size();
    // Checked before anything of the block is kept, so the limit is never passed: with a maximum
    // of 1000 and 900 held, a block of 200 is refused whole. This also covers answers that do not
    // announce their length.
    if (held + length > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;   // anything but `length` ends the transfer
    }
    if (transfer.descriptor < 0) {
        transfer.body.insert(transfer.body.end(), data, data + length);
        return length;
    }
    // write may take only part of the block, so the loop goes on from `done` until all of it is
    // out; an interrupted call is simply repeated.
    for (std::size_t done = 0; done < length;) {
        ssize_t now = ::write(transfer.descriptor, data + done, length - done);
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0) {
            // A write of 0 bytes sets no errno, so it is recorded as a full disk; left at 0, the
            // failure would not be recognised as a write error.
            transfer.writeError = now < 0 ? errno : ENOSPC;
            return 0;
        }
        done += static_cast<std::size_t>(now);
    }
    transfer.written += length;
    return length;
}

int progressed(void* context, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(context);
    // curl calls this repeatedly even when nothing new has arrived, so a count equal to the last
    // one reported is dropped. An empty `progress` function is allowed and means no reports.
    if (transfer.progress && *transfer.progress && received > 0 && static_cast<std::uint64_t>(received) != transfer.reported) {
        transfer.reported = static_cast<std::uint64_t>(received);
        FetchProgress report { transfer.reported, std::nullopt };
        // curl gives 0 while the length is unknown; the total then stays empty.
        if (total > 0)
            report.total = static_cast<std::uint64_t>(total);
        (*transfer.progress)(report);
    }
    return 0;
}

// curl_global_init is not thread-safe in older libcurls; the first fetch does it, guarded.
bool curlReady()
{
    // The initialisation of a local static runs once, with other threads waiting for it. The
    // result is kept, so a failure here holds for the rest of the process.
    static bool const ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

}

namespace {

// Runs one transfer to its end on the calling thread, with the outcome in `transfer`. Its
// callbacks use `transfer` and `progress` during curl_easy_perform, so both must live until this
// returns.
Result<Ok> perform(std::string const& url, FetchLimits const& limits, ProgressReport const& progress, Transfer& transfer)
{
    if (!url.starts_with("https://"))
        return Error { "refused to fetch " + url + ": only https addresses are used" };
    if (!curlReady())
        return Error { "the download could not start (libcurl did not initialise)" };
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return Error { "the download could not start (no libcurl handle)" };

    transfer.maxBytes = limits.maxBytes;
    transfer.progress = &progress;
    char failure[CURL_ERROR_SIZE] = {};
    // curl takes this limit in whole seconds, so milliseconds are rounded up: 1500 becomes 2. The
    // minimum of 1 matters because 0 would switch the stall check off.
    long stallSeconds = std::max<long>(1, static_cast<long>((limits.stall.count() + 999) / 1000));

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    if (limits.noCache)
        headers.reset(curl_slist_append(nullptr, "Cache-Control: no-cache"));

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    // The test on `url` sees only the first address; this holds redirects to https as well.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);   // worker threads: no SIGALRM for name look-ups
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.stall.count()));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    // A deadline of 0 or less sets no overall limit, leaving only the connect and stall limits.
    if (limits.deadline.count() > 0)
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.deadline.count()));
    // Lets curl refuse early when the server announces a length above the limit; `receive` counts
    // the bytes that actually arrive.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progressed);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, failure);
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (!limits.caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, limits.caFile.c_str());
    // curl keeps a pointer to the list and does not copy it, so this owner, like `headers`, must
    // outlive the transfer below.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> connectTo(
        limits.connectTo.empty() ? nullptr : curl_slist_append(nullptr, limits.connectTo.c_str()), curl_slist_free_all);
    if (connectTo)
        curl_easy_setopt(handle, CURLOPT_CONNECT_TO, connectTo.get());

    auto started = std::chrono::steady_clock::now();
    CURLcode code = curl_easy_perform(handle);
    // Size and write failures come before the general code, because a stop from `receive` reaches
    // curl as a mere write error and would hide the real cause.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return Error { "the download from " + url + " is larger than " + std::to_string(limits.maxBytes) + " bytes" };
    if (transfer.writeError != 0)
        return Error { "the download from " + url + " could not be written: " + std::strerror(transfer.writeError) };
    // curl says "timed out" both for a stall and for the deadline; the time taken tells them apart
    // (curl's own timer may fire a little before ours says the deadline is reached).
    auto elapsed = std::chrono::steady_clock::now() - started;
    // With a stall limit of 20 s and a deadline of 60 s, a timeout at 59.8 s counts as the
    // deadline, since 59.8 + 0.25 passes 60, while one at 35 s counts as a stall.
    bool pastDeadline = limits.deadline.count() > 0 && (elapsed + std::chrono::milliseconds(250) >= limits.deadline || elapsed < limits.stall);
    if (code == CURLE_OPERATION_TIMEDOUT && pastDeadline)
        return Error { "the download from " + url + " did not finish within " + std::to_string((limits.deadline.count() + 999) / 1000) + " s" };
    if (code == CURLE_OPERATION_TIMEDOUT)
        return Error { "the download from " + url + " stalled for " + std::to_string(stallSeconds) + " s" };
    if (code != CURLE_OK)
        return Error { "the download from " + url + " failed: " + (failure[0] ? std::string(failure) : curl_easy_strerror(code)) };
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Redirects have been followed by now, so this is the final answer's status. Other success
    // codes, such as 204 or 206, are errors too.
    if (status != 200)
        return Error { "the download from " + url + " was answered with status " + std::to_string(status) };
    return Ok {};
}

}

Result<std::vector<std::uint8_t>> fetchHttps(std::string const& url, FetchLimits const& limits, ProgressReport const& progress)
{
    Transfer transfer;
    if (auto done = perform(url, limits, progress, transfer); !done)
        return done.error();
    // A member is not moved out implicitly on return, so without std::move the whole body would be
    // copied.
    return std::move(transfer.body);
}

// `descriptor` must be open for writing and not negative, as a negative one sends the body to
// memory and the result would be 0. It stays open, and after a failure it keeps what was already
// written, which may be the body of an error answer, since the status is checked last.
Result<std::uint64_t> fetchHttpsToFile(std::string const& url, FetchLimits const& limits, int descriptor, ProgressReport const& progress)
{
    Transfer transfer;
    transfer.descriptor = descriptor;
    if (auto done = perform(url, limits, progress, transfer); !done)
        return done.error();
    return transfer.written;
}

}
