/*
 * Turns the bytes of a release into one Windows installer with a plain file name, its kind and its
 * contents. The address's file name decides the release's shape, and the first bytes decide when
 * the name does not. A setup program or package is passed on as it came; a zip archive is read
 * from its end: end record, central directory, first installer entry, then that entry's local
 * header and data. Offsets and lengths in the archive are tested before they are followed, and an
 * unpacked installer must match its recorded size and checksum. Nothing is written to disk.
 */
#include "host/update/InstallerArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace lexorb {

namespace {

// The numbers are as read in little-endian order: 0x04034b50 lies in the file as 50 4b 03 04, the
// same 'P', 'K', 3, 4 that shapeOf looks for.
constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::uint32_t centralHeaderSignature = 0x02014b50;
constexpr std::uint32_t directoryEndSignature = 0x06054b50;
// These three are the fixed parts of the records only; names, extra fields and comments follow
// them and have their lengths inside the record.
constexpr std::size_t localHeaderSize = 30;
constexpr std::size_t centralHeaderSize = 46;
constexpr std::size_t directoryEndSize = 22;
constexpr std::size_t longestArchiveComment = 0xffff;

enum class ReleaseShape { SetupProgram, Package, Archive };

// Reads little-endian fields of the archive, every read checked against its end.
class Bytes {
public:
    explicit Bytes(std::span<std::uint8_t const> bytes) : m_bytes(bytes) { }

    // Written with a subtraction because at + count could wrap around for a huge count. With 100
    // bytes, at 90 and count 20, the test is 20 <= 10, so it fails.
    bool has(std::size_t at, std::size_t count) const { return at <= m_bytes.size() && count <= m_bytes.size() - at; }
    // The accessors do no test of their own: the caller must know that the field lies inside,
    // through has() or an earlier size check. The bytes 34 12 give 0x1234.
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(m_bytes[at] | m_bytes[at + 1] << 8); }
    // The upper half is widened before the shift, so a top bit that is set does not land in the
    // sign of an int.
    std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
    std::span<std::uint8_t const> slice(std::size_t at, std::size_t count) const { return m_bytes.subspan(at, count); }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::span<std::uint8_t const> m_bytes;
};

bool startsWith(std::span<std::uint8_t const> bytes, std::initializer_list<std::uint8_t> prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Only `text` is folded, and only its ASCII letters, so `ending` must be given in lower case.
bool endsWithNoCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size())
        return false;
    return std::equal(ending.begin(), ending.end(), text.end() - ending.size(),
        [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// The last piece of a path with either kind of slash.
std::string_view baseName(std::string_view path)
{
    auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The file name at the end of the address's path, without its query or fragment.
std::string_view urlFileName(std::string_view url)
{
    // The query goes first, so a slash or a file ending inside it cannot pass for the path's:
    // "a/setup.zip?f=/b.exe" gives "setup.zip".
    url = url.substr(0, url.find_first_of("?#"));
    auto scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
        // An address with a host and no path gives an empty name; otherwise a host name ending in
        // ".zip" would be taken for a file.
        auto pathStart = url.find('/');
        url = pathStart == std::string_view::npos ? std::string_view {} : url.substr(pathStart);
    }
    return baseName(url);
}

// A name that means nothing to the shell or the file system beyond a plain file: letters, digits and
// ". _ -" only, not starting with a dot.
std::string plainFileName(std::string_view name, std::string_view fallback)
{
    // Each byte that is not allowed becomes one "_", so "my setup(1).exe" turns into
    // "my_setup_1_.exe" and a two-byte UTF-8 letter into two underscores. An empty name, one with
    // a leading dot or one over 200 bytes is given up for the fallback.
    std::string plain;
    for (char c : name) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        plain += safe ? c : '_';
    }
    if (plain.empty() || plain.front() == '.' || plain.size() > 200)
        return std::string(fallback);
    return plain;
}

// The name wins over the bytes. A file called ".zip" that holds something else still counts as an
// archive here and is refused later, when findInstaller sees no zip directory in it.
std::optional<ReleaseShape> shapeOf(std::span<std::uint8_t const> release, std::string_view fileName)
{
    if (endsWithNoCase(fileName, ".exe"))
        return ReleaseShape::SetupProgram;
    if (endsWithNoCase(fileName, ".msi"))
        return ReleaseShape::Package;
    if (endsWithNoCase(fileName, ".zip"))
        return ReleaseShape::Archive;
    if (startsWith(release, { 'P', 'K', 3, 4 }))
        return ReleaseShape::Archive;
    if (startsWith(release, { 0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1 }))   // a compound file, as packages are
        return ReleaseShape::Package;
    if (startsWith(release, { 'M', 'Z' }))
        return ReleaseShape::SetupProgram;
    return std::nullopt;
}

Error archiveError(std::string const& what)
{
    return Error { "the release archive " + what };
}

// Filled from the central directory; unpack takes the sizes and checksum from here and not from
// the entry's local header.
struct ArchiveEntry {
    std::string name;
    std::uint16_t flags { 0 };
    std::uint16_t method { 0 };
    std::uint32_t crc { 0 };
    std::uint32_t packedSize { 0 };
    std::uint32_t size { 0 };
    std::uint32_t localOffset { 0 };
};

// The first entry of the central directory that is an installer.
Result<ArchiveEntry> findInstaller(Bytes const& archive)
{
    // The directory's end record sits at the very end, before a comment of at most 64 KiB.
    if (archive.size() < directoryEndSize)
        return archiveError("is too short to be a zip archive");
    // The end record cannot start before this point, as its comment length has 16 bits. For 100000
    // bytes it is 100000 - 22 - 65535 = 34443.
    std::size_t lowest = archive.size() > directoryEndSize + longestArchiveComment ? archive.size() - directoryEndSize - longestArchiveComment : 0;
    std::optional<std::size_t> end;
    // The search runs backwards. The start is one too high because at-- lowers it before the body
    // runs: an archive of exactly 22 bytes starts with 1 and looks at 0. Counting this way also
    // ends cleanly at 0 with an unsigned number.
    for (std::size_t at = archive.size() - directoryEndSize + 1; at-- > lowest;) {
        // The comment length must lead exactly to the archive's end. That passes over signature
        // bytes that merely happen to stand in the comment, unless the two bytes read as their
        // length fit as well.
        if (archive.u32(at) == directoryEndSignature && at + directoryEndSize + archive.u16(at + 20) == archive.size()) {
            end = at;
            break;
        }
    }
    if (!end)
        return archiveError("has no zip directory");
    std::uint16_t entryCount = archive.u16(*end + 10);
    std::uint32_t directorySize = archive.u32(*end + 12);
    std::uint32_t directoryOffset = archive.u32(*end + 16);
    // Both disk numbers must be zero, and the entries on this disk must be all the entries.
    if (archive.u16(*end + 4) != 0 || archive.u16(*end + 6) != 0 || entryCount != archive.u16(*end + 8))
        return archiveError("spans several disks");
    // Fields filled with ones are how zip says that the real value stands in a ZIP64 record.
    if (entryCount == 0xffff || directorySize == 0xffffffff || directoryOffset == 0xffffffff)
        return archiveError("is a ZIP64 archive, which is not read here");
    // The directory must also end before the end record starts. One operand is widened so that the
    // sum is not made in 32 bits.
    if (!archive.has(directoryOffset, directorySize) || directoryOffset + std::size_t { directorySize } > *end)
        return archiveError("has a zip directory outside the archive");

    std::size_t at = directoryOffset;
    for (unsigned i = 0; i < entryCount; ++i) {
        if (!archive.has(at, centralHeaderSize) || archive.u32(at) != centralHeaderSignature)
            return archiveError("has a broken zip directory");
        ArchiveEntry entry;
        entry.flags = archive.u16(at + 8);
        entry.method = archive.u16(at + 10);
        entry.crc = archive.u32(at + 16);
        entry.packedSize = archive.u32(at + 20);
        entry.size = archive.u32(at + 24);
        std::size_t nameLength = archive.u16(at + 28);
        // A record is its 46 fixed bytes, then name, extra field and comment. With a 9-byte name
        // and neither of the others it is 55 bytes long, and the next record starts 55 bytes on.
        std::size_t recordLength = centralHeaderSize + nameLength + archive.u16(at + 30) + archive.u16(at + 32);
        entry.localOffset = archive.u32(at + 42);
        // The first test covered only the fixed part; this one must come before the name is sliced
        // out.
        if (!archive.has(at, recordLength))
            return archiveError("has a broken zip directory");
        auto name = archive.slice(at + centralHeaderSize, nameLength);
        entry.name.assign(name.begin(), name.end());
        if (installerKindOf(entry.name) && !entry.name.ends_with('/'))
            return entry;
        at += recordLength;
    }
    return archiveError("holds no installer (.exe or .msi)");
}

Result<std::vector<std::uint8_t>> unpack(Bytes const& archive, ArchiveEntry const& entry, std::uint64_t largestBytes)
{
    // Bit 0 of a zip entry's flags marks it as encrypted.
    if (entry.flags & 1)
        return archiveError("holds an encrypted installer");
    // Tested before any memory is taken, since the output buffer below gets its size from this
    // field.
    if (entry.size > largestBytes)
        return archiveError("holds an installer larger than " + std::to_string(largestBytes) + " bytes");
    std::size_t local = entry.localOffset;
    if (!archive.has(local, localHeaderSize) || archive.u32(local) != localHeaderSignature)
        return archiveError("has a broken entry for " + std::string(baseName(entry.name)));
    // The sizes come from the directory: the entry's own header may leave them to a record after the data.
    std::size_t dataStart = local + localHeaderSize + archive.u16(local + 26) + archive.u16(local + 28);
    // The name and extra lengths added above are the local header's own, because its extra field
    // may differ in length from the directory's. The packed bytes must lie wholly inside before
    // they are sliced.
    if (!archive.has(dataStart, entry.packedSize))
        return archiveError("is cut short");
    auto packed = archive.slice(dataStart, entry.packedSize);

    std::vector<std::uint8_t> bytes;
    if (entry.method == 0) {
        if (entry.packedSize != entry.size)
            return archiveError("has a stored entry whose sizes differ");
        bytes.assign(packed.begin(), packed.end());
    } else if (entry.method == 8) {
        // The buffer has exactly the recorded size, and avail_out keeps inflate within it.
        bytes.resize(entry.size);
        z_stream stream {};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)   // raw deflate, as zip entries hold it
            return Error { "out of memory unpacking the release archive" };
        // zlib's counts are 32-bit, as are these sizes.
        stream.next_in = const_cast<Bytef*>(packed.data());
        stream.avail_in = static_cast<uInt>(packed.size());
        stream.next_out = bytes.data();
        stream.avail_out = static_cast<uInt>(bytes.size());
        int status = inflate(&stream, Z_FINISH);
        // Both conditions are needed. Data that unpacks to more than the recorded size runs out of
        // room and does not reach Z_STREAM_END; data that unpacks to less reaches it with too
        // small a total_out.
        bool whole = status == Z_STREAM_END && stream.total_out == entry.size;
        // Comes after total_out is read and before either return, so zlib's state is released on
        // failure too.
        inflateEnd(&stream);
        if (!whole)
            return archiveError("holds an installer that does not unpack");
    } else {
        return archiveError("packs its installer with method " + std::to_string(entry.method) + ", which is not read here");
    }
    // The checksum is over the unpacked bytes, and for stored entries as well. The inner call
    // gives zlib's starting value.
    if (crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())) != entry.crc)
        return archiveError("holds an installer whose checksum does not match");
    return bytes;
}

}

Result<InstallerFile> installerFromRelease(std::span<std::uint8_t const> release, std::string_view releaseUrl, std::uint64_t largestBytes)
{
    std::string_view fileName = urlFileName(releaseUrl);
    auto shape = shapeOf(release, fileName);
    if (!shape)
        return Error { "the release is neither an installer (.exe or .msi) nor a zip archive holding one" };
    switch (*shape) {
    case ReleaseShape::SetupProgram:
        // The address's name is kept only when it names an installer itself. Bytes starting with
        // "MZ" from an address ending in "latest" get the fallback name, so the file still has a
        // fitting ending.
        return InstallerFile { plainFileName(installerKindOf(fileName) ? fileName : "", "lexorb-setup.exe"),
            InstallerKind::SetupProgram, { release.begin(), release.end() } };
    case ReleaseShape::Package:
        return InstallerFile { plainFileName(installerKindOf(fileName) ? fileName : "", "lexorb-setup.msi"),
            InstallerKind::Package, { release.begin(), release.end() } };
    case ReleaseShape::Archive:
        break;
    }
    Bytes archive(release);
    auto entry = findInstaller(archive);
    if (!entry)
        return entry.error();
    // largestBytes limits only what comes out of an archive; the two cases above copy the release
    // as it is.
    auto bytes = unpack(archive, entry.value(), largestBytes);
    if (!bytes)
        return bytes.error();
    // findInstaller returns only entries whose name has a kind, so there is a value to take.
    auto kind = *installerKindOf(entry.value().name);
    // The folders are dropped before the name is made plain: "bin/Setup App.exe" becomes
    // "Setup_App.exe".
    std::string name = plainFileName(baseName(entry.value().name), kind == InstallerKind::Package ? "lexorb-setup.msi" : "lexorb-setup.exe");
    // A name made plain must still say what it is: the shell picks the program that opens it by it.
    if (installerKindOf(name) != kind)
        name = kind == InstallerKind::Package ? "lexorb-setup.msi" : "lexorb-setup.exe";
    return InstallerFile { std::move(name), kind, std::move(bytes.value()) };
}

}
