// PageFiles: the built web version, read into memory once at start and served under /lexorb/ by the
// same path rules as the desktop host: a path that names no file gets the page. No request path ever
// reaches the disk.
#pragma once

#include "base/Result.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace lexorb::server {

struct PageFile {
    std::shared_ptr<std::string const> bytes;
    std::string_view contentType;
    std::string etag;           // a quoted hash of the bytes
    std::string_view cacheControl;
    bool carriesPolicy { false };   // pages carry the content security policy
};

class PageFiles {
public:
    // Every file under the folder; the folder must hold index.html and the offline worker sw.js.
    [[nodiscard]] static Result<PageFiles> load(std::filesystem::path const& folder);

    // The file for a path inside the page (the part after /lexorb), query and all.
    PageFile const& resolve(std::string_view pathInPage) const;
    std::size_t size() const { return m_files.size(); }

private:
    std::map<std::string, PageFile, std::less<>> m_files;
};

}
