// Content negotiation for the page's files; see ContentCoding.h.
#include "base/ContentCoding.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lexorb {

namespace {

// Strips only spaces and tabs, the blanks HTTP allows around list items. The result is a view into
// the caller's text, so it must not outlive it.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Compares without regard to ASCII case. The casts matter because std::tolower is undefined for a
// negative char, which a header byte above 127 may be.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A weight as thousandths: "q=0.5" is 500. Anything but 0 to 1 with up to three decimals is 0.
int weightOf(std::string_view parameters)
{
    // The `<=` gives empty text one pass with an empty parameter; substr accepts a start equal to
    // the size.
    for (std::size_t at = 0; at <= parameters.size();) {
        std::size_t end = parameters.find(';', at);
        std::string_view parameter = trimmed(parameters.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
            std::string_view value = trimmed(parameter.substr(2));
            if (value.empty() || (value[0] != '0' && value[0] != '1'))
                return 0;
            int whole = value[0] - '0';
            int thousandths = 0;
            if (value.size() > 1) {
                // Five characters is the longest weight taken: a digit, the point and three
                // decimals.
                if (value[1] != '.' || value.size() > 5)
                    return 0;
                int scale = 100;
                for (char digit : value.substr(2)) {
                    if (digit < '0' || digit > '9')
                        return 0;
                    // Each decimal counts a tenth of the one before: "0.25" adds 2 * 100, then 5 *
                    // 10, giving 250.
                    thousandths += (digit - '0') * scale;
                    scale /= 10;
                }
            }
            int weight = whole * 1000 + thousandths;
            // The first digit may be 1 with decimals after it, so "1.001" reaches 1001 here and is
            // turned into 0.
            return weight > 1000 ? 0 : weight;
        }
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    // A coding listed without a q parameter has full weight.
    return 1000;
}

}

std::string_view contentCodingName(ContentCoding coding)
{
    switch (coding) {
    case ContentCoding::brotli: return "br";
    case ContentCoding::gzip: return "gzip";
    case ContentCoding::identity: break;
    }
    return {};
}

std::string_view contentCodingSuffix(ContentCoding coding)
{
    switch (coding) {
    case ContentCoding::brotli: return ".br";
    case ContentCoding::gzip: return ".gz";
    case ContentCoding::identity: break;
    }
    return {};
}

// Collects one weight per coding from the comma-separated list, lets `*` fill the gaps, strikes
// what is not offered, then compares. An empty header names nothing, so both weights stay at -1
// and identity is returned. When a name is repeated, its last weight counts.
ContentCoding chooseContentCoding(std::string_view acceptEncoding, bool brotliOffered, bool gzipOffered)
{
    // -1: not named (then `*` decides).
    int brotli = -1, gzip = -1, anyOther = -1;
    for (std::size_t at = 0; at <= acceptEncoding.size();) {
        std::size_t end = acceptEncoding.find(',', at);
        std::string_view item = acceptEncoding.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        std::size_t semicolon = item.find(';');
        std::string_view name = trimmed(item.substr(0, semicolon));
        int weight = semicolon == std::string_view::npos ? 1000 : weightOf(item.substr(semicolon + 1));
        if (sameName(name, "br"))
            brotli = weight;
        else if (sameName(name, "gzip") || sameName(name, "x-gzip"))
            gzip = weight;
        else if (name == "*")
            anyOther = weight;
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    // Filled in after the loop because `*` may stand before the names it must not override. An
    // explicit zero is not negative and so stays: "br;q=0, *" still refuses Brotli but gives gzip
    // 1000.
    if (brotli < 0)
        brotli = anyOther;
    if (gzip < 0)
        gzip = anyOther;
    if (!brotliOffered)
        brotli = 0;
    if (!gzipOffered)
        gzip = 0;
    // For "br;q=0.5, gzip" this compares 500 with 1000, so gzip is sent if it is offered.
    if (brotli > 0 && brotli >= gzip)
        return ContentCoding::brotli;
    if (gzip > 0)
        return ContentCoding::gzip;
    return ContentCoding::identity;
}

std::filesystem::path encodedFolderOf(std::filesystem::path const& pageFolder)
{
    std::filesystem::path folder = pageFolder;
    // A trailing slash leaves an empty file name; without this step "site/page/" would give
    // "site/page/-encoded" instead of "site/page-encoded".
    if (!folder.has_filename())   // "page/"
        folder = folder.parent_path();
    return folder.parent_path() / (folder.filename().string() + "-encoded");
}

std::string plainEtag(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Read as unsigned so that bytes from 0x80 up are not sign-extended into the hash's high bits.
    // The multiplication wraps modulo 2^64, as FNV-1a expects.
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    // Sixteen hex digits and the closing NUL take 17 of these bytes; the zero padding keeps every
    // tag the same length.
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return "\"" + std::string(text) + "\"";
}

std::string formEtag(std::string_view plainTag, ContentCoding coding)
{
    // A tag shorter than two characters cannot hold both quotes, so it is returned unchanged.
    if (coding == ContentCoding::identity || plainTag.size() < 2)
        return std::string(plainTag);
    // The coding goes inside the closing quote: "12ab" with its quotes becomes "12ab-gzip" with
    // its quotes.
    return std::string(plainTag.substr(0, plainTag.size() - 1)) + "-" + std::string(contentCodingName(coding)) + "\"";
}

}
