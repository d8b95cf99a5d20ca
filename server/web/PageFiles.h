// PageFiles: the built web version, read into memory once at start and served under /lexorb/ by the
// same path rules as the desktop host: a path that names no file gets the page. No request path ever
// reaches the disk. The Brotli and gzip forms pagepack made beside the folder are read with it
// (base/ContentCoding.h); a file without them is sent as it is.
#pragma once

#include "base/ContentCoding.h"
#include "base/Result.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace lexorb::server {

// One form of a file as sent.
struct PageForm {
    std::shared_ptr<std::string const> bytes;
    std::string etag;
    ContentCoding coding { ContentCoding::identity };
};

struct PageFile {
    std::shared_ptr<std::string const> bytes;
    std::string_view contentType;
    std::string etag;           // a quoted hash of the bytes
    std::string_view cacheControl;
    bool carriesPolicy { false };   // pages carry the content security policy
    std::shared_ptr<std::string const> brotli;   // none: not made, or compression did not pay
    std::shared_ptr<std::string const> gzip;

    // The form to send for a request's Accept-Encoding. A compressed form's tag is the plain one's
    // with its coding added, so that a cache never takes one form's tag for another's.
    PageForm formFor(std::string_view acceptEncoding) const;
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
