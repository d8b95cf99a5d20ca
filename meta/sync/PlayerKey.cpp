/*
 * Checks, shows and reads back player keys. The id tests compare length, prefix and alphabet,
 * displayKey formats an id without testing it, and normaliseKey strips and folds typed text until
 * its length tells which kind of id it is.
 */
#include "meta/sync/PlayerKey.h"

#include <algorithm>

namespace lexorb {

namespace {

bool isSpace(char c)
{
    // Spelled out by hand, so the result depends on no locale and negative char values do no harm.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool allOf(std::string_view text, std::string_view alphabet)
{
    return std::all_of(text.begin(), text.end(), [&](char c) { return alphabet.find(c) != std::string_view::npos; });
}

constexpr std::string_view lowerAlnum = "abcdefghijklmnopqrstuvwxyz0123456789";

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}

bool isGeneratedPlayerId(std::string_view id)
{
    return id.size() == generatedIdPrefix.size() + generatedIdLength && id.starts_with(generatedIdPrefix)
        && allOf(id.substr(generatedIdPrefix.size()), keyAlphabet);
}

bool isIssuedPlayerId(std::string_view id)
{
    return id.size() == issuedIdPrefix.size() + issuedIdLength && id.starts_with(issuedIdPrefix)
        && allOf(id.substr(issuedIdPrefix.size()), lowerAlnum);
}

bool isPlayerId(std::string_view id)
{
    return isGeneratedPlayerId(id) || isIssuedPlayerId(id);
}

bool isDeviceId(std::string_view id)
{
    return id.size() == deviceIdLength && allOf(id, lowerAlnum);
}

std::string displayKey(std::string_view playerId)
{
    // Both prefixes are three characters long. The size test keeps substr within range; a shorter
    // id shows as plain "TAR".
    std::string_view body = playerId.size() > 3 ? playerId.substr(3) : std::string_view {};
    std::size_t group = body.size() == generatedIdLength ? 5 : 6;
    std::string shown = "TAR";
    for (std::size_t at = 0; at < body.size(); ++at) {
        // True at 0 as well, which puts the "-" after "TAR". 20 characters in fives and 24 in
        // sixes both make four groups.
        if (at % group == 0)
            shown += '-';
        shown += upper(body[at]);
    }
    return shown;
}

std::optional<std::string> normaliseKey(std::string_view typed)
{
    std::string text;
    text.reserve(std::min<std::size_t>(typed.size(), 64));
    for (char c : typed)
        text += lower(c);
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start]))
        ++start;
    // White space before the prefix is erased with it; without a prefix the loop below skips it.
    if (std::string_view(text).substr(start).starts_with("tar"))
        text.erase(0, start + 3);
    std::string body;
    for (char c : text) {
        if (isSpace(c) || c == '-' || c == '_' || c == '.')
            continue;
        switch (c) {
        case 'o': c = '0'; break;
        case 'i':
        case 'l': c = '1'; break;
        case 'u': c = 'v'; break;
        default: break;
        }
        body += c;
        // Longer than any key already: the rest cannot make it one.
        if (body.size() > issuedIdLength)
            return std::nullopt;
    }
    // Length decides the kind: 20 characters become a `tk_` id, 24 a `tp_` id, and 21 to 23 are no
    // key.
    if (body.size() == generatedIdLength && allOf(body, keyAlphabet))
        return std::string(generatedIdPrefix) + body;
    if (body.size() == issuedIdLength && allOf(body, lowerAlnum))
        return std::string(issuedIdPrefix) + body;
    return std::nullopt;
}

}
