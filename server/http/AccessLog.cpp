// The access log; see AccessLog.h.
#include "server/http/AccessLog.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace lexorb::server {

namespace {

// Turns finished requests into log lines and collects them in one buffer, which goes out to a file
// or standard output in batches. A line is built from the entry and the clock, with
// client-supplied text escaped on the way, and then appended under the mutex. The buffer is
// emptied when it reaches 64 KiB, on flush(), on reopen() and at destruction. An empty path marks
// a stream this class doesn't own, and a null file marks a log that is off.
constexpr std::size_t flushAt = 64 * 1024;

// [10/Oct/2026:13:55:36 +0000]
std::string timestamp(std::chrono::system_clock::time_point now)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // gmtime_r fills this local struct, so threads formatting at once share no buffer. Months
    // count from 0 and years from 1900: 9 and 126 give Oct 2026.
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    static constexpr char const* months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    char text[40];
    std::snprintf(text, sizeof text, "[%02d/%s/%04d:%02d:%02d:%02d +0000]", parts.tm_mday, months[parts.tm_mon], parts.tm_year + 1900,
        parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// A header's value between quotes, escaped as paths are; "-" when there is none.
std::string quotedHeader(std::string_view value)
{
    if (value.empty())
        return "\"-\"";
    // Cut here first, so loggedPath never adds its own dots. It also stops at a question mark,
    // which drops a referer's query.
    return '"' + AccessLog::loggedPath(value.substr(0, 200)) + (value.size() > 200 ? "..." : "") + '"';
}

}

Result<std::unique_ptr<AccessLog>> AccessLog::open(std::string const& where)
{
    if (where == "off")
        return std::unique_ptr<AccessLog>(new AccessLog(nullptr, {}));
    // The empty path keeps the destructor from closing stdout and makes reopen() do nothing.
    if (where == "-")
        return std::unique_ptr<AccessLog>(new AccessLog(stdout, {}));
    std::FILE* file = std::fopen(where.c_str(), "a");
    if (!file)
        return Error { "cannot open the access log " + where + ": " + std::strerror(errno) };
    return std::unique_ptr<AccessLog>(new AccessLog(file, where));
}

AccessLog::~AccessLog()
{
    // Must come before fclose, as the last lines may still be only in the buffer.
    flush();
    if (!m_path.empty())
        std::fclose(m_file);
}

std::string AccessLog::loggedPath(std::string_view target)
{
    std::string_view path = target.substr(0, target.find('?'));
    std::string logged;
    // Unsigned, so bytes from 0x80 up compare as 128 to 255 and print as two hex digits. The limit
    // counts bytes before escaping: 200 quotes become 800 characters.
    for (unsigned char c : path.substr(0, 200)) {
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            logged += escaped;
        } else {
            logged += static_cast<char>(c);
        }
    }
    if (path.size() > 200)
        logged += "...";
    return logged;
}

std::string AccessLog::line(AccessEntry const& entry, std::chrono::system_clock::time_point now)
{
    std::string line(entry.remote.empty() ? std::string_view("-") : entry.remote);
    line += " - - ";
    line += timestamp(now);
    line += " \"";
    line += loggedPath(entry.method);
    // An unreadable request has no target or version to show, so its request line is just "-".
    if (entry.method != "-") {
        line += ' ';
        line += loggedPath(entry.target);
        line += entry.version == 10 ? " HTTP/1.0" : " HTTP/1.1";
    }
    line += "\" " + std::to_string(entry.status) + ' ' + (entry.bytes > 0 ? std::to_string(entry.bytes) : std::string("-")) + ' ';
    line += quotedHeader(entry.referer);
    line += ' ';
    line += quotedHeader(entry.userAgent);
    line += '\n';
    return line;
}

void AccessLog::write(AccessEntry const& entry)
{
    if (!m_file)
        return;
    // Formatted before the lock is taken, so threads wait for each other only while appending or
    // writing out.
    std::string text = line(entry, std::chrono::system_clock::now());
    std::lock_guard lock(m_mutex);
    m_buffer += text;
    if (m_buffer.size() >= flushAt) {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
        std::fflush(m_file);
        m_buffer.clear();
    }
}

void AccessLog::flush()
{
    if (!m_file)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_buffer.empty())
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
    std::fflush(m_file);
    m_buffer.clear();
}

Result<Ok> AccessLog::reopen()
{
    if (m_path.empty())
        return Ok {};
    // Opened before the old file is let go, so a failure leaves m_file as it was and logging goes
    // on there.
    std::FILE* fresh = std::fopen(m_path.c_str(), "a");
    if (!fresh)
        return Error { "cannot open the access log " + m_path + " again (still writing to the old one): " + std::strerror(errno) };
    std::lock_guard lock(m_mutex);
    // Under the same lock as the switch, so lines already buffered end up in the old file and
    // later ones in the new.
    if (!m_buffer.empty())
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
    m_buffer.clear();
    std::fclose(m_file);
    m_file = fresh;
    return Ok {};
}

}
