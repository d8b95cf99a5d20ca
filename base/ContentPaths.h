// ContentPaths: which file of the content a request names, and how it is labelled. One set of rules
// for the desktop host and the local web server, so the two answer every path alike.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lexorb {

class ContentPaths {
public:
    using KeyLookup = std::function<bool(std::string const& key)>;

    static constexpr std::string_view pageKey = "/index.html";

    // The key to serve for a request target (path, possibly with query and fragment). Always a key
    // that `hasKey` accepts, or `pageKey`: a path that names no file gets the page.
    static std::string resolve(std::string_view target, KeyLookup const& hasKey);

    // An invalid escape is kept as it stands; it then simply names no file.
    static std::string percentDecoded(std::string_view text);

    // By the key's extension; bytes of an unknown kind go out as application/octet-stream.
    static std::string_view contentType(std::string_view key);

    // Page responses carry the content security policy; the files they load do not need it.
    static bool carriesPolicy(std::string_view key);

    // Files under assets/ carry a hash of their bytes in their names: a name never changes its bytes,
    // so browsers may keep them for good. Everything else (the page, the worker, icons, manifest) is
    // asked again each time.
    static std::string_view cacheControl(std::string_view key);
};

}
