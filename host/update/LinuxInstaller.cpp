// Inspecting a Linux release before it runs; see LinuxInstaller.h.
#include "host/update/LinuxInstaller.h"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lexorb {

namespace {

// The header is a shell script of some twenty kilobytes; one far larger is not one of ours.
constexpr std::size_t largestHeader = 256 * 1024;
// What the payload may unpack to, and how many entries it may hold: far above any real release.
constexpr std::uint64_t largestUnpacked = 2ull * 1024 * 1024 * 1024;
constexpr std::size_t mostEntries = 10000;
constexpr std::size_t longestName = 4096;
constexpr std::size_t block = 512;

Error refused(std::string const& why)
{
    return Error { "the release is not an installer this program can run: " + why };
}

// The value of a line `name="value"` among the header's first lines, which makeself writes at the start.
std::optional<std::string> headerValue(std::vector<std::string> const& lines, std::string_view name)
{
    std::string prefix = std::string(name) + "=";
    for (std::size_t i = 0; i < lines.size() && i < 80; ++i) {
        std::string const& line = lines[i];
        if (!line.starts_with(prefix))
            continue;
        std::string_view value = std::string_view(line).substr(prefix.size());
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            return std::string(value.substr(1, value.size() - 2));
        return std::string(value);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> decimal(std::string_view text)
{
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

// A tar number field: octal digits, padded with spaces or NULs. Base-256 fields are never needed here.
std::optional<std::uint64_t> octal(std::uint8_t const* field, std::size_t size)
{
    std::uint64_t value = 0;
    std::size_t at = 0;
    while (at < size && field[at] == ' ')
        ++at;
    bool any = false;
    for (; at < size && field[at] >= '0' && field[at] <= '7'; ++at) {
        if (value >> 60)
            return std::nullopt;
        value = value * 8 + (field[at] - '0');
        any = true;
    }
    for (; at < size; ++at)
        if (field[at] != ' ' && field[at] != 0)
            return std::nullopt;
    return any ? std::optional(value) : std::nullopt;
}

std::string fieldText(std::uint8_t const* field, std::size_t size)
{
    std::size_t length = 0;
    while (length < size && field[length] != 0)
        ++length;
    return std::string(reinterpret_cast<char const*>(field), length);
}

// The entry's path without "./" in front and "/" behind; none when it could reach outside the folder.
std::optional<std::string> plainPath(std::string path)
{
    if (path.empty() || path.front() == '/')
        return std::nullopt;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::string plain;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = std::string_view(path).substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            plain += (plain.empty() ? "" : "/") + std::string(part);
        start = end + 1;
    }
    return plain;
}

// Reads the tar stream as it is unpacked, entry by entry, refusing anything but plain files and folders.
class TarListing {
public:
    std::optional<std::string> problem;

    void feed(std::uint8_t const* data, std::size_t size)
    {
        while (size > 0 && !problem && !m_ended) {
            if (m_skip > 0) {
                std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(m_skip, size));
                if (m_collectingName && m_longName.size() <= longestName)
                    m_longName.append(reinterpret_cast<char const*>(data), std::min(now, longestName + 1 - m_longName.size()));
                m_skip -= now;
                data += now;
                size -= now;
                continue;
            }
            std::size_t now = std::min(block - m_header.size(), size);
            m_header.insert(m_header.end(), data, data + now);
            data += now;
            size -= now;
            if (m_header.size() == block) {
                header();
                m_header.clear();
            }
        }
    }

    // Called once the whole stream is in.
    void finish(std::set<std::string> const& required)
    {
        if (problem)
            return;
        if (!m_ended)
            problem = "its archive ends without the end-of-archive block";
        for (auto const& name : required)
            if (!problem && !m_files.contains(name))
                problem = "its archive holds no " + name;
    }

private:
    void header()
    {
        std::uint8_t const* h = m_header.data();
        if (std::all_of(m_header.begin(), m_header.end(), [](std::uint8_t b) { return b == 0; })) {
            m_ended = true;
            return;
        }
        auto sum = octal(h + 148, 8);
        unsigned counted = 0;
        for (std::size_t i = 0; i < block; ++i)
            counted += i >= 148 && i < 156 ? ' ' : h[i];
        if (!sum || *sum != counted)
            return void(problem = "its archive has a damaged entry header");
        if (++m_entries > mostEntries)
            return void(problem = "its archive holds more than " + std::to_string(mostEntries) + " entries");
        auto size = octal(h + 124, 12);
        auto mode = octal(h + 100, 8);
        if (!size || !mode)
            return void(problem = "its archive has an entry header with unreadable numbers");
        m_unpacked += *size;
        if (m_unpacked > largestUnpacked)
            return void(problem = "its archive unpacks to more than " + std::to_string(largestUnpacked) + " bytes");
        char type = static_cast<char>(h[156]);

        m_collectingName = false;
        if (type == 'L') {   // GNU tar's long name: the next entry's name is this entry's data
            if (*size > longestName)
                return void(problem = "its archive has an entry with an overlong name");
            m_longName.clear();
            m_collectingName = true;
            m_skip = (*size + block - 1) / block * block;
            m_pendingName = true;
            return;
        }

        std::string name;
        if (m_pendingName) {
            name = m_longName.substr(0, m_longName.find('\0'));
            m_pendingName = false;
        } else {
            name = fieldText(h, 100);
            // A POSIX archive keeps the front of a long path apart; GNU tar's own format uses the place otherwise.
            if (std::equal(h + 257, h + 263, reinterpret_cast<std::uint8_t const*>("ustar\0")) && h[345] != 0)
                name = fieldText(h + 345, 155) + "/" + name;
        }
        auto path = plainPath(name);
        if (!path)
            return void(problem = "its archive has an entry outside its folder (" + name + ")");
        if (*mode & 07000)
            return void(problem = "its archive has an entry with set-id bits (" + name + ")");
        switch (type) {
        case '0':
        case '\0':
            m_files.insert(*path);
            break;
        case '5':
            if (*size != 0)
                return void(problem = "its archive has a folder entry with data (" + name + ")");
            break;
        case '1':
        case '2':
            return void(problem = "its archive holds a link (" + name + ")");
        case '3':
        case '4':
            return void(problem = "its archive holds a device file (" + name + ")");
        case '6':
            return void(problem = "its archive holds a named pipe (" + name + ")");
        default:
            return void(problem = std::string("its archive holds an entry of kind '") + type + "' (" + name + ")");
        }
        m_skip = (*size + block - 1) / block * block;
    }

    std::vector<std::uint8_t> m_header;
    std::uint64_t m_skip { 0 };
    std::uint64_t m_unpacked { 0 };
    std::size_t m_entries { 0 };
    bool m_ended { false };
    bool m_collectingName { false };
    bool m_pendingName { false };
    std::string m_longName;
    std::set<std::string> m_files;
};

std::string hexOf(std::uint8_t const* bytes, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xf];
    }
    return text;
}

}

Result<Ok> inspectLinuxInstaller(std::filesystem::path const& file, std::string_view label)
{
    std::ifstream in(file, std::ios::binary);
    std::error_code sizeError;
    std::uint64_t fileSize = std::filesystem::file_size(file, sizeError);
    if (!in || sizeError)
        return Error { "cannot read the release at " + file.string() };

    // The header's lines, and where each ends.
    std::vector<std::string> lines;
    std::vector<std::uint64_t> lineEnds;
    std::string line;
    std::uint64_t at = 0;
    for (char c; at < largestHeader && in.get(c);) {
        ++at;
        if (c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(std::move(line));
        lineEnds.push_back(at);
        line.clear();
    }
    if (lines.size() < 2 || lines[0] != "#!/bin/sh" || !lines[1].starts_with("# This script was generated using Makeself "))
        return refused("it does not start as a makeself installer does");

    auto skip = decimal(headerValue(lines, "skip").value_or(""));
    auto payloadSize = decimal(headerValue(lines, "filesizes").value_or(""));
    std::string sha = headerValue(lines, "SHA").value_or("");
    if (!skip || *skip == 0 || *skip > lines.size() || !payloadSize)
        return refused("its header does not say where its payload is");
    if (sha.size() != 64 || !std::all_of(sha.begin(), sha.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return refused("its header carries no SHA-256 checksum of its payload");
    if (headerValue(lines, "label") != std::string(label))
        return refused("it is labelled \"" + headerValue(lines, "label").value_or("") + "\", not \"" + std::string(label) + "\"");
    if (headerValue(lines, "script") != "./install.sh")
        return refused("it does not start ./install.sh");
    std::uint64_t offset = lineEnds[*skip - 1];
    if (offset + *payloadSize != fileSize)
        return refused("it is " + std::to_string(fileSize) + " bytes, not the " + std::to_string(offset + *payloadSize) + " its header names");

    if (sodium_init() < 0)
        return Error { "the release could not be inspected (libsodium did not initialise)" };
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    crypto_hash_sha256_state hash;
    crypto_hash_sha256_init(&hash);
    z_stream stream {};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)   // gzip's wrapper
        return Error { "out of memory inspecting the release" };
    TarListing listing;
    std::vector<char> packed(1 << 16);
    std::vector<std::uint8_t> unpacked(1 << 16);
    std::uint64_t left = *payloadSize;
    bool streamEnded = false;
    std::optional<std::string> problem;
    while (left > 0 && !problem) {
        in.read(packed.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(left, packed.size())));
        std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        left -= got;
        crypto_hash_sha256_update(&hash, reinterpret_cast<unsigned char const*>(packed.data()), got);
        if (streamEnded) {
            problem = "its payload goes on after its archive";
            break;
        }
        stream.next_in = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_in = static_cast<uInt>(got);
        while (stream.avail_in > 0 && !problem && !streamEnded) {
            stream.next_out = unpacked.data();
            stream.avail_out = static_cast<uInt>(unpacked.size());
            int status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) {
                problem = "its payload is not a whole gzip stream";
                break;
            }
            listing.feed(unpacked.data(), unpacked.size() - stream.avail_out);
            if (listing.problem)
                problem = listing.problem;
            streamEnded = status == Z_STREAM_END;
        }
        if (streamEnded && stream.avail_in > 0)
            problem = "its payload goes on after its archive";
    }
    inflateEnd(&stream);
    std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest {};
    crypto_hash_sha256_final(&hash, digest.data());
    if (left > 0 && !problem)
        return Error { "cannot read the release at " + file.string() };
    // The checksum first: a damaged payload is best named as such, whatever its archive looks like.
    if (left == 0 && hexOf(digest.data(), digest.size()) != sha)
        return refused("its payload does not match the checksum in its header");
    if (problem)
        return refused(*problem);
    if (!streamEnded)
        return refused("its payload is not a whole gzip stream");
    listing.finish({ "install.sh", "lexorb" });
    if (listing.problem)
        return refused(*listing.problem);
    return Ok {};
}

}
