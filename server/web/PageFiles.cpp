// The web version in memory; see PageFiles.h.
#include "server/web/PageFiles.h"

#include "base/ContentPaths.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace lexorb::server {

namespace {

std::string quotedHash(std::string const& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;   // FNV-1a: a tag to compare, not a secret
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("\"") + text + "\"";
}

}

Result<PageFiles> PageFiles::load(std::filesystem::path const& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return Error { "the page folder " + folder.string() + " does not exist (build the page first)" };
    PageFiles page;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in && !in.eof())
            return Error { "cannot read " + entry.path().string() };
        std::string key = "/" + std::filesystem::relative(entry.path(), folder).generic_string();
        PageFile file;
        file.bytes = std::make_shared<std::string const>(bytes.str());
        file.contentType = ContentPaths::contentType(key);
        file.etag = quotedHash(*file.bytes);
        file.carriesPolicy = ContentPaths::carriesPolicy(key);
        // Files under assets/ carry a hash of their bytes in their names: a name never changes its
        // bytes, so browsers may keep them for good. Everything else is asked again each time.
        file.cacheControl = key.rfind("/assets/", 0) == 0 ? "public, max-age=31536000, immutable" : "no-cache";
        page.m_files.emplace(std::move(key), std::move(file));
    }
    if (error)
        return Error { "cannot list " + folder.string() + ": " + error.message() };
    for (char const* required : { "/index.html", "/sw.js" })
        if (page.m_files.find(required) == page.m_files.end())
            return Error { "the page folder " + folder.string() + " has no " + std::string(required + 1) };
    return page;
}

PageFile const& PageFiles::resolve(std::string_view pathInPage) const
{
    std::string key = ContentPaths::resolve(pathInPage, [this](std::string const& candidate) { return m_files.count(candidate) > 0; });
    return m_files.find(key)->second;
}

}
