// The path rules of the content origin; see ContentPaths.h.
#include "base/ContentPaths.h"

#include "base/HexDigit.h"

#include <array>
#include <utility>

namespace lexorb {

namespace {

// The size test comes first: without it the subtraction would wrap for a text shorter than the
// tail.
bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}

std::string ContentPaths::percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%4" at the end is copied as it stands. "%41"
        // gives 4 * 16 + 1 = 65, the letter A.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            // Skips the two digits, and the output is not read again: "%2541" becomes "%41", not
            // "A".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ContentPaths::resolve(std::string_view target, KeyLookup const& hasKey)
{
    // Query and fragment are cut before decoding, so an escaped "%3F" stays part of the name.
    std::string_view path = target.substr(0, target.find_first_of("?#"));
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    std::string decoded = percentDecoded(path);
    if (decoded.empty())
        return std::string(pageKey);
    // Keys live only in memory, so a decoded path can never reach the disk: "..", "%2F" or a NUL in
    // it just names no key.
    std::string_view name = decoded;
    // Taking off one leading slash and adding it back below makes "about" and "/about" name the
    // same key.
    if (name.front() == '/')
        name.remove_prefix(1);
    std::string base = "/" + std::string(name);
    // The exact key wins over the guesses: "/about" is tried first, then "/about.html", then
    // "/about/index.html".
    for (std::string candidate : { base, base + ".html", base + "/index.html" })
        if (hasKey(candidate))
            return candidate;
    return std::string(pageKey);
}

std::string_view ContentPaths::contentType(std::string_view key)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> types { {
        { ".html", "text/html; charset=utf-8" },
        { ".js", "text/javascript" },
        { ".mjs", "text/javascript" },
        { ".css", "text/css" },
        { ".svg", "image/svg+xml" },
        { ".png", "image/png" },
        { ".woff2", "font/woff2" },
        { ".woff", "font/woff" },
        { ".txt", "text/plain; charset=utf-8" },
        { ".webmanifest", "application/manifest+json" },
        { ".wasm", "application/wasm" },
        { ".json", "application/json" },
    } };
    auto slash = key.rfind('/');
    auto dot = key.rfind('.');
    // A dot before the last slash belongs to a folder, so "/v1.2/readme" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    // The match starts at the last dot and respects case: "/a.min.js" is found as ".js", while
    // ".JS" is not found.
    for (auto const& [extension, type] : types)
        if (key.substr(dot) == extension)
            return type;
    return "application/octet-stream";
}

bool ContentPaths::carriesPolicy(std::string_view key)
{
    // This covers `pageKey` too, so the page that `resolve` falls back to carries the policy.
    return endsWith(key, ".html");
}

std::string_view ContentPaths::cacheControl(std::string_view key)
{
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The age is 365 days in seconds.
    return key.rfind("/assets/", 0) == 0 ? "public, max-age=31536000, immutable" : "no-cache";
}

}
