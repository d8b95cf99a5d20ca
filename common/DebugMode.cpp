/*
 * Answers whether debug mode is on and looks up single parameters in a page query. Both switches
 * test the raw query text first and touch the store only when that fails, so a query with "debug"
 * in it works even if the store cannot be read. The parameter lookup is separate: it walks the
 * pairs and decodes them.
 */
#include "common/DebugMode.h"

#include "base/HexDigit.h"

namespace lexorb {

namespace {

// A broken escape stays as it stands, as browsers leave it.
std::string decoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            // Both digits must lie inside the text: "%41" becomes "A", while "%4" and "%zz" pass
            // through unchanged.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool queryAsksForDebug(std::string_view pageQuery)
{
    return pageQuery.find("debug") != std::string_view::npos;
}

}

bool gameDebugModeOn(std::string_view pageQuery, KeyValueStore const& store)
{
    if (queryAsksForDebug(pageQuery))
        return true;
    auto stored = store.read("lexorb.debug");
    // The value must be exactly "1"; an absent key or any other text leaves debug mode off.
    return stored && stored.value() == std::optional<std::string> { "1" };
}

bool debugModeOn(std::string_view pageQuery, KeyValueStore const& store)
{
    if (queryAsksForDebug(pageQuery))
        return true;
    auto keys = store.keys();
    if (!keys)
        return false;
    for (auto const& key : keys.value())
        if (endsWith(key, ".debug"))
            return true;
    return false;
}

std::optional<std::string> queryParameter(std::string_view pageQuery, std::string_view name)
{
    if (!pageQuery.empty() && pageQuery.front() == '?')
        pageQuery.remove_prefix(1);
    while (!pageQuery.empty()) {
        auto end = pageQuery.find('&');
        std::string_view pair = pageQuery.substr(0, end);
        auto equals = pair.find('=');
        std::string_view key = pair.substr(0, equals);
        std::string_view value = equals == std::string_view::npos ? std::string_view {} : pair.substr(equals + 1);
        // The name is compared after decoding. In "?debug&season=winter", `debug` yields an empty
        // text, not none, and `season` yields "winter".
        if (decoded(key) == name)
            return decoded(value);
        if (end == std::string_view::npos)
            break;
        pageQuery.remove_prefix(end + 1);
    }
    return std::nullopt;
}

}
