// AccessLog: one line per request, after its answer went out:
//   2026-12-16T12:00:00.123Z 127.0.0.1 "POST /api/sync" 200 142 0.318ms
// Path without its query, no headers, no bodies: player ids and keys travel in bodies and never reach
// the log. Lines are buffered and written at least once a second.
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
    unsigned status { 0 };
    std::uint64_t bytes { 0 };
    std::chrono::steady_clock::duration took {};
};

class AccessLog {
public:
    // "-" standard output, "off" nothing, anything else a file opened for appending.
    [[nodiscard]] static Result<std::unique_ptr<AccessLog>> open(std::string const& where);
    ~AccessLog();

    void write(AccessEntry const& entry);   // thread-safe
    void flush();

    // The target as logged: the path only, at most 200 characters, bytes outside printable ASCII
    // (and the quote and backslash) written as \xHH so that a line can never be forged or split.
    static std::string loggedPath(std::string_view target);

private:
    AccessLog(std::FILE* file, bool owned) : m_file(file), m_owned(owned) { }

    std::FILE* m_file;
    bool m_owned;
    std::mutex m_mutex;
    std::string m_buffer;
};

}
