// The access log; see AccessLog.h.
#include "server/http/AccessLog.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace lexorb::server {

namespace {

// Formats one text line per answered request and gathers the lines in a shared buffer in front of
// a C stream. open() chooses the stream, or none, and whether the destructor closes it. write()
// builds its line before taking the mutex and empties the buffer itself only once 64 KB have
// gathered; smaller amounts wait for flush(), which the destructor also calls. Without a stream,
// both return at once.
constexpr std::size_t flushAt = 64 * 1024;

std::string timestamp()
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The seconds and this remainder come from the same `now`, so they cannot disagree around a
    // second's change. Padding makes 7 ms ".007Z".
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

}

Result<std::unique_ptr<AccessLog>> AccessLog::open(std::string const& where)
{
    // The constructor is private, so make_unique could not be used here.
    if (where == "off")
        return std::unique_ptr<AccessLog>(new AccessLog(nullptr, false));
    if (where == "-")
        return std::unique_ptr<AccessLog>(new AccessLog(stdout, false));
    std::FILE* file = std::fopen(where.c_str(), "a");
    if (!file)
        return Error { "cannot open the access log " + where + ": " + std::strerror(errno) };
    return std::unique_ptr<AccessLog>(new AccessLog(file, true));
}

AccessLog::~AccessLog()
{
    // The buffer must be written before the file closes. Standard output is not owned and stays
    // open.
    flush();
    if (m_owned)
        std::fclose(m_file);
}

std::string AccessLog::loggedPath(std::string_view target)
{
    // Without a '?', find() gives npos and the whole target is kept.
    std::string_view path = target.substr(0, target.find('?'));
    std::string logged;
    for (unsigned char c : path.substr(0, 200)) {
        // The byte is unsigned, so values from 0x80 up count as large rather than negative. A
        // quote becomes \x22.
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            logged += escaped;
        } else {
            logged += static_cast<char>(c);
        }
    }
    // The limit counts bytes before escaping: 200 escaped bytes give 800 characters, then the
    // dots.
    if (path.size() > 200)
        logged += "...";
    return logged;
}

void AccessLog::write(AccessEntry const& entry)
{
    if (!m_file)
        return;
    char took[32];
    std::snprintf(took, sizeof took, "%.3fms", std::chrono::duration<double, std::milli>(entry.took).count());
    std::string line = timestamp();
    line += ' ';
    line += entry.remote;
    line += " \"";
    // The method is the client's text too, so it gets the same escaping as the target.
    line += loggedPath(entry.method);
    line += ' ';
    line += loggedPath(entry.target);
    line += "\" " + std::to_string(entry.status) + ' ' + std::to_string(entry.bytes) + ' ' + took + '\n';
    std::lock_guard lock(m_mutex);
    m_buffer += line;
    // Written while the lock is held, so lines from several threads stay whole and in buffer
    // order.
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

}
