// The storage's failures told once per kind; see StorageFailures.h.
#include "server/storage/StorageFailures.h"

#include <iostream>

namespace lexorb::server {

StorageFailures::StorageFailures(Write write)
    : m_write(std::move(write))
{
    if (!m_write)
        m_write = [](std::string const& line) { std::cerr << line << std::endl; };
}

void StorageFailures::report(Error const& error)
{
    std::string kind = kindOf(error.message);
    {
        // Guards only the set and is released before the write, so two threads with different
        // kinds can be inside m_write at once.
        std::lock_guard lock(m_mutex);
        // Testing and recording in one step lets just one of several threads failing alike go on
        // to write.
        if (!m_told.insert(kind).second)
            return;
    }
    std::string message = error.message.substr(0, error.message.find('\n'));
    m_write("lexorb-server: storage failure: " + message + " (told once; later failures of this kind are not)");
}

std::string StorageFailures::kindOf(std::string const& message)
{
    std::string line = message.substr(0, message.find('\n'));
    // The reason follows the last "doing: " prefix; PostgreSQL's own "ERROR:  " stays with it.
    std::size_t start = 0;
    for (std::size_t colon = line.find(": "); colon != std::string::npos; colon = line.find(": ", colon + 2)) {
        // Stops before moving start, so "running: ERROR:  disk: full" gives "ERROR:  disk: full";
        // colon >= 5 keeps the subtraction from wrapping.
        if (colon >= 5 && line.compare(colon - 5, 5, "ERROR") == 0)
            break;
        start = colon + 2;
    }
    std::string kind = line.substr(start);
    while (!kind.empty() && (kind.back() == ' ' || kind.back() == '\r'))
        kind.pop_back();
    // A line ending in its prefix, such as "opening: ", leaves nothing after it, so the whole line
    // becomes the kind.
    return kind.empty() ? line : kind;
}

}
