// AccessLog: one line per request, after its answer went out, in the combined log format that log
// tools read:
//   203.0.113.9 - - [16/Dec/2026:12:00:00 +0000] "POST /api/sync HTTP/1.1" 200 142 "-" "Mozilla/5.0 …"
// The address is the client's: the peer's, or the one a trusted proxy names (HttpServer). The request
// line has the path without its query, and no body is ever logged: player ids and keys travel in
// bodies and never reach the log. Lines are buffered and written at least once a second. Start-up
// messages and errors go to standard error, never here.
#pragma once

#include "base/Result.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace lexorb::server {

struct AccessEntry {
    std::string_view remote;
    std::string_view method;   // "-" when the request could not be read
    std::string_view target;
    unsigned version { 11 };   // 10 or 11
    unsigned status { 0 };
    std::uint64_t bytes { 0 };
    std::string_view referer;
    std::string_view userAgent;
    std::chrono::steady_clock::duration took {};
};

class AccessLog {
public:
    // "-" standard output, "off" nothing, anything else a file opened for appending.
    [[nodiscard]] static Result<std::unique_ptr<AccessLog>> open(std::string const& where);
    ~AccessLog();

    void write(AccessEntry const& entry);   // thread-safe
    void flush();
    // After the file was moved away (log rotation): writes what is buffered to the old file and goes
    // on in a new one of the same name. Standard output and "off" stay as they are.
    [[nodiscard]] Result<Ok> reopen();

    // One line as written, with the time given.
    static std::string line(AccessEntry const& entry, std::chrono::system_clock::time_point now);

    // The target as logged: the path only, at most 200 characters, bytes outside printable ASCII
    // (and the quote and backslash) written as \xHH so that a line can never be forged or split.
    static std::string loggedPath(std::string_view target);

private:
    AccessLog(std::FILE* file, std::string path) : m_file(file), m_path(std::move(path)) { }

    std::FILE* m_file;
    std::string m_path;   // empty unless the log is a file of its own
    std::mutex m_mutex;
    std::string m_buffer;
};

}
