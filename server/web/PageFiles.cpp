// The web version in memory; see PageFiles.h.
#include "server/web/PageFiles.h"

#include "base/ContentPaths.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

namespace lexorb::server {

namespace {

std::optional<std::string> readBytes(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The check is on the input stream because inserting an empty file sets failbit on `bytes`,
    // not on `in`. An empty file therefore comes back as an empty string, and a file that could
    // not be opened as none.
    if (!in && !in.eof())
        return std::nullopt;
    return bytes.str();
}

}

Result<PageFiles> PageFiles::load(std::filesystem::path const& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return Error { "the page folder " + folder.string() + " does not exist (build the page first)" };
    PageFiles page;
    std::filesystem::path encoded = encodedFolderOf(folder);
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file())
            continue;
        auto bytes = readBytes(entry.path());
        if (!bytes)
            return Error { "cannot read " + entry.path().string() };
        auto relative = std::filesystem::relative(entry.path(), folder);
        // Keys start with a slash and use forward slashes on every system: assets/app.js under the
        // folder becomes "/assets/app.js". The lookups of "/index.html" and "/sw.js" below depend
        // on this shape.
        std::string key = "/" + relative.generic_string();
        PageFile file;
        file.bytes = std::make_shared<std::string const>(std::move(*bytes));
        file.contentType = ContentPaths::contentType(key);
        file.etag = plainEtag(*file.bytes);
        file.carriesPolicy = ContentPaths::carriesPolicy(key);
        file.cacheControl = ContentPaths::cacheControl(key);
        for (ContentCoding coding : { ContentCoding::brotli, ContentCoding::gzip }) {
            // The suffix goes after the whole relative name, extension included. A form that is
            // not there is skipped and its pointer stays null, but one that exists and cannot be
            // read fails the whole load.
            auto path = encoded / (relative.string() + std::string(contentCodingSuffix(coding)));
            std::error_code missing;
            if (!std::filesystem::is_regular_file(path, missing))
                continue;
            auto form = readBytes(path);
            if (!form)
                return Error { "cannot read " + path.string() };
            (coding == ContentCoding::brotli ? file.brotli : file.gzip) = std::make_shared<std::string const>(std::move(*form));
        }
        page.m_files.emplace(std::move(key), std::move(file));
    }
    // A folder that cannot be opened gives an end iterator, so the loop above makes no pass and
    // the cause is reported here, before the check for required files would blame a missing
    // index.html.
    if (error)
        return Error { "cannot list " + folder.string() + ": " + error.message() };
    for (char const* required : { "/index.html", "/sw.js" })
        if (page.m_files.find(required) == page.m_files.end())
            return Error { "the page folder " + folder.string() + " has no " + std::string(required + 1) };
    return page;
}

PageForm PageFile::formFor(std::string_view acceptEncoding) const
{
    ContentCoding coding = chooseContentCoding(acceptEncoding, brotli != nullptr, gzip != nullptr);
    if (coding == ContentCoding::identity)
        return { bytes, etag, coding };
    return { coding == ContentCoding::brotli ? brotli : gzip, formEtag(etag, coding), coding };
}

PageFile const& PageFiles::resolve(std::string_view pathInPage) const
{
    // The find below is dereferenced unchecked, so the key handed back must be in the map. The
    // page itself is there to fall back on because load refuses a folder without index.html.
    std::string key = ContentPaths::resolve(pathInPage, [this](std::string const& candidate) { return m_files.count(candidate) > 0; });
    return m_files.find(key)->second;
}

}
