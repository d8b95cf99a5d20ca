/*
 * Checks the forms of player and device ids and converts between an id and the key a player sees
 * or types. displayKey drops the id's prefix, and normaliseKey chooses one by the length of the
 * cleaned body alone, 20 or 24 characters, so these two lengths must stay different. The id checks
 * are strict; tolerance for case, spacing and look-alike letters exists only in normaliseKey.
 */
#include "meta/sync/PlayerKey.h"

#include <algorithm>

namespace lexorb {

namespace {

// Independent of the locale, and well defined for the negative char values that UTF-8 bytes can
// have.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The length in bytes of the white-space character (UTF-8) that starts at `at`, or 0. Besides ASCII
// white space: the Unicode spaces (no-break, figure, narrow no-break, the U+2000 block, ideographic
// and the rest) and the zero-width characters and byte-order mark that chat apps paste with a text.
std::size_t whiteSpaceAt(std::string_view text, std::size_t at)
{
    // Past the end this gives 0, which matches no sequence below, so a character cut off at the
    // end counts as no white space. The cast makes bytes comparable with values such as 0xC2 where
    // char is signed.
    auto byte = [&](std::size_t offset) -> unsigned {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0u;
    };
    if (isSpace(text[at]))
        return 1;
    unsigned lead = byte(0);
    if (lead == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0))   // U+0085, U+00A0
        return 2;
    if (lead == 0xE1 && ((byte(1) == 0x9A && byte(2) == 0x80) || (byte(1) == 0xA0 && byte(2) == 0x8E)))   // U+1680, U+180E
        return 3;
    if (lead == 0xE2 && byte(1) == 0x80) {
        unsigned last = byte(2);
        // U+2000..U+200F (spaces, zero-width space, joiners, marks), U+2028, U+2029, U+202F.
        if ((last >= 0x80 && last <= 0x8F) || last == 0xA8 || last == 0xA9 || last == 0xAF)
            return 3;
    }
    if (lead == 0xE2 && byte(1) == 0x81 && (byte(2) == 0x9F || byte(2) == 0xA0))   // U+205F, U+2060
        return 3;
    if (lead == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80)   // U+3000
        return 3;
    if (lead == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)   // U+FEFF
        return 3;
    return 0;
}

// True for an empty text, so the callers check the length as well.
bool allOf(std::string_view text, std::string_view alphabet)
{
    return std::all_of(text.begin(), text.end(), [&](char c) { return alphabet.find(c) != std::string_view::npos; });
}

constexpr std::string_view lowerAlnum = "abcdefghijklmnopqrstuvwxyz0123456789";

// Changes ASCII letters only; the bytes of a UTF-8 sequence stay as they are, so whiteSpaceAt
// still recognises them afterwards.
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
    // Both prefixes are three characters long. An id of three characters or fewer is shown as
    // plain "TAR".
    std::string_view body = playerId.size() > 3 ? playerId.substr(3) : std::string_view {};
    std::size_t group = body.size() == generatedIdLength ? 5 : 6;
    std::string shown = "TAR";
    for (std::size_t at = 0; at < body.size(); ++at) {
        // Position 0 gets a dash too, which separates "TAR" from the first group: 20 characters
        // get dashes at 0, 5, 10 and 15.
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
    // Leading white space is skipped so that the "tar" test sees the first visible character.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t space = whiteSpaceAt(text, start);
        if (space == 0)
            break;
        start += space;
    }
    if (std::string_view(text).substr(start).starts_with("tar"))
        text.erase(0, start + 3);
    std::string body;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (std::size_t space = whiteSpaceAt(text, at)) {
            // The loop's own step adds the last byte: a 3-byte space at 10 moves `at` to 12, then
            // to 13.
            at += space - 1;
            continue;
        }
        char c = text[at];
        if (c == '-' || c == '_' || c == '.')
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
    // An id typed with its own prefix is no key: "tk_" and 20 characters leave a body of 22, which
    // fits neither length.
    if (body.size() == generatedIdLength && allOf(body, keyAlphabet))
        return std::string(generatedIdPrefix) + body;
    if (body.size() == issuedIdLength && allOf(body, lowerAlnum))
        return std::string(issuedIdPrefix) + body;
    return std::nullopt;
}

}
