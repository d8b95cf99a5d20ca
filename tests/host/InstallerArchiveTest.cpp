// Taking the Windows installer out of a release: the installer itself or a zip archive holding it,
// and archives that are broken, hostile or hold no installer.
#include "host/update/InstallerArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace lexorb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds zip archives in memory, damages some of them at computed offsets and checks what
// installerFromRelease makes of each. zipOf writes the archives from Entry values, using put16 and
// put32 for the fields and rawDeflate for packed data. The damaging tests rely on its exact
// layout: a local header of 30 bytes plus the name, a directory entry of 46 bytes plus the name,
// and an end record of 22 bytes plus the comment. Changing zipOf therefore means checking the
// offsets in those tests again.
Bytes bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

// Zip fields are little-endian, so the low byte goes first: 0x1234 is written as 34 12. Bits above
// the lowest 16 are dropped.
void put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(Bytes& out, std::uint32_t value)
{
    // The low half goes first as well, so 0x04034b50 becomes 50 4b 03 04, the "PK" that opens a
    // local header.
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

struct Entry {
    std::string name;
    Bytes content;
    // Chooses between method 8, deflated, and method 0, stored as it is. A stored entry keeps its
    // content at a known place, where a test can change a chosen byte.
    bool deflate { true };
};

Bytes rawDeflate(Bytes const& content)
{
    z_stream stream {};
    // The negative window size asks zlib for raw deflate data without its own header and trailer,
    // which is the form a zip entry holds.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the result can have, so the single deflate call with
    // Z_FINISH below has room to complete. The buffer is cut to the real length afterwards.
    Bytes packed(deflateBound(&stream, static_cast<uLong>(content.size())));
    stream.next_in = const_cast<Bytef*>(content.data());
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// A zip archive as common tools write it: local headers with their data, then the directory.
Bytes zipOf(std::vector<Entry> const& entries, std::string_view comment = "")
{
    Bytes archive, directory;
    for (auto const& entry : entries) {
        Bytes data = entry.deflate ? rawDeflate(entry.content) : entry.content;
        // The checksum covers the unpacked content, even for a deflated entry, so a reader can
        // check it only after unpacking.
        auto crc = static_cast<std::uint32_t>(crc32(0, entry.content.data(), static_cast<uInt>(entry.content.size())));
        // Taken before the local header is written: the directory entry has to point at the
        // header's first byte, not at the data.
        auto offset = static_cast<std::uint32_t>(archive.size());
        put32(archive, 0x04034b50);
        put16(archive, 20), put16(archive, 0), put16(archive, entry.deflate ? 8 : 0), put16(archive, 0), put16(archive, 0);
        // The packed size comes before the unpacked one, here and in the directory. For a stored
        // entry the two are equal.
        put32(archive, crc), put32(archive, static_cast<std::uint32_t>(data.size())), put32(archive, static_cast<std::uint32_t>(entry.content.size()));
        put16(archive, static_cast<std::uint32_t>(entry.name.size())), put16(archive, 0);
        archive.insert(archive.end(), entry.name.begin(), entry.name.end());
        archive.insert(archive.end(), data.begin(), data.end());

        put32(directory, 0x02014b50);
        put16(directory, 20), put16(directory, 20), put16(directory, 0), put16(directory, entry.deflate ? 8 : 0);
        put16(directory, 0), put16(directory, 0);
        put32(directory, crc), put32(directory, static_cast<std::uint32_t>(data.size())), put32(directory, static_cast<std::uint32_t>(entry.content.size()));
        put16(directory, static_cast<std::uint32_t>(entry.name.size())), put16(directory, 0), put16(directory, 0);
        put16(directory, 0), put16(directory, 0), put32(directory, 0), put32(directory, offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    // The directory starts where the last entry's data ends. The end record stores this offset,
    // and a reader starts from there to find the entries.
    auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive.insert(archive.end(), directory.begin(), directory.end());
    put32(archive, 0x06054b50);
    put16(archive, 0), put16(archive, 0);
    put16(archive, static_cast<std::uint32_t>(entries.size())), put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size())), put32(archive, directoryOffset);
    // A comment moves the end record away from the end of the archive. With the 27 characters used
    // in one case below it starts 49 bytes before the end, not 22, so a reader has to search
    // backwards for it.
    put16(archive, static_cast<std::uint32_t>(comment.size()));
    archive.insert(archive.end(), comment.begin(), comment.end());
    return archive;
}

// An installer big and regular enough that deflating it changes it.
Bytes setupProgram()
{
    // "MZ" is what marks these bytes as a setup program when the address gives no hint. With the
    // 5000 that follow, the result has 5002 bytes.
    Bytes bytes = bytesOf("MZ");
    for (int i = 0; i < 5000; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i % 7));
    return bytes;
}

TEST(InstallerArchive, TakesTheInstallerFromTheReleaseOrItsArchive)
{
    Bytes const program = setupProgram();
    Bytes const package = bytesOf("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1 package");
    Bytes const readme = bytesOf("read me");
    // The addresses ending in .exe or .MSI give the file name themselves, once the query is cut
    // off; its "a/b" holds a slash that must not count as a folder. Where neither address nor
    // archive gives a usable name, lexorb-setup with the right ending is expected. Names from an
    // archive lose their folders, with either kind of slash, and a space becomes "_".
    struct Case {
        char const* what;
        Bytes release;
        char const* url;
        char const* fileName;
        InstallerKind kind;
        Bytes const* installer;
    } const cases[] = {
        { "a setup program", program, "https://games.example/lexorb/lexorb_0.2.5_x64-setup.exe", "lexorb_0.2.5_x64-setup.exe",
            InstallerKind::SetupProgram, &program },
        { "a package, its address with a query", package, "https://games.example/r/lexorb-0.2.5.MSI?token=a/b#x", "lexorb-0.2.5.MSI",
            InstallerKind::Package, &package },
        { "a setup program by its bytes", program, "https://games.example/download/42", "lexorb-setup.exe",
            InstallerKind::SetupProgram, &program },
        { "a package by its bytes", package, "https://games.example/", "lexorb-setup.msi", InstallerKind::Package, &package },
        { "a zip of a deflated setup program", zipOf({ { "lexorb-setup.exe", program } }),
            "https://games.example/lexorb_0.2.5_x64-setup.nsis.zip", "lexorb-setup.exe", InstallerKind::SetupProgram, &program },
        { "a zip of a stored package in folders", zipOf({ { "out/bundle/Lexorb 0.2.5.msi", package, false } }),
            "https://games.example/lexorb.msi.zip", "Lexorb_0.2.5.msi", InstallerKind::Package, &package },
        { "a zip found by its bytes, a read-me first and a comment after",
            zipOf({ { "README.txt", readme }, { "setup.EXE", program } }, "built by the release script"),
            "https://games.example/download", "setup.EXE", InstallerKind::SetupProgram, &program },
        { "an entry's folders are never used", zipOf({ { "../../Windows/System32/evil.exe", program } }),
            "https://games.example/x.zip", "evil.exe", InstallerKind::SetupProgram, &program },
        { "a name with nothing plain left in it", zipOf({ { "dir\\..exe", program } }),
            "https://games.example/x.zip", "lexorb-setup.exe", InstallerKind::SetupProgram, &program },
    };
    for (auto const& test : cases) {
        auto installer = installerFromRelease(test.release, test.url);
        ASSERT_TRUE(installer) << test.what << ": " << installer.error().message;
        EXPECT_EQ(installer.value().fileName, test.fileName) << test.what;
        EXPECT_EQ(installer.value().kind, test.kind) << test.what;
        // The bytes must equal the original program or package, so a deflated entry has to come
        // out unpacked and a bare installer untouched.
        EXPECT_EQ(installer.value().bytes, *test.installer) << test.what;
    }
}

TEST(InstallerArchive, RefusesWhatHoldsNoUsableInstaller)
{
    Bytes const program = setupProgram();
    Bytes const archive = zipOf({ { "setup.exe", program } });
    // The stored entry's data starts after its 30-byte header and 9-byte name.
    Bytes const stored = zipOf({ { "setup.exe", program, false } });
    Bytes storedFlipped = stored;
    // This is byte 100 of the program, which changes from 0 to 1. The "MZ" and all sizes stay
    // right, so only the checksum can tell.
    storedFlipped[30 + 9 + 100] ^= 1;
    Bytes encrypted = archive;
    // Going back from the end: 22 bytes of end record, then the only directory entry with its
    // 9-byte name, then 8 bytes into it. Bit 0 marks encryption. The local header keeps its flags
    // at 0, so the directory's flag alone must be enough for a refusal.
    encrypted[archive.size() - 22 - (46 + 9) + 8] |= 1;   // the directory entry's flags
    Bytes cut(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(archive.size() / 2));
    // Drops exactly the end record and leaves the directory itself whole, unlike the cut in half.
    Bytes noEnd(archive.begin(), archive.end() - 22);
    Bytes zip64 = archive;
    // The directory's offset is at bytes 16 to 19 of the end record. All ones there is the zip
    // format's mark that the real value is in a ZIP64 record.
    zip64[zip64.size() - 22 + 16] = zip64[zip64.size() - 22 + 17] = zip64[zip64.size() - 22 + 18] = zip64[zip64.size() - 22 + 19] = 0xff;
    Bytes directoryOutside = archive;
    // Byte 19 is the highest of the offset, which becomes at least 0x7f000000, about two thousand
    // million. It is not all ones, so this must not be taken for a ZIP64 archive.
    directoryOutside[directoryOutside.size() - 22 + 19] = 0x7f;   // the directory's offset far past the end
    struct Case {
        char const* what;
        Bytes release;
        // Limits the unpacked installer, not the archive: with 1000 the program's 5002 bytes are
        // refused, although the archive around them is far smaller.
        std::uint64_t largest;
        char const* message;
        // The default ends in .zip, so these cases are treated as archives whatever their bytes
        // are. Only the first case gives an address of its own, without that ending, to reach the
        // message about being neither.
        char const* url = "https://games.example/release.zip";
    } const cases[] = {
        { "neither installer nor archive", bytesOf("#!/bin/sh\necho hi\n"), largestInstallerBytes,
            "the release is neither an installer (.exe or .msi) nor a zip archive holding one", "https://games.example/release" },
        { "no installer inside", zipOf({ { "README.txt", bytesOf("hi") }, { "lexorb.exe/", {} } }), largestInstallerBytes,
            "the release archive holds no installer (.exe or .msi)" },
        { "a damaged stored installer", storedFlipped, largestInstallerBytes,
            "the release archive holds an installer whose checksum does not match" },
        { "an encrypted installer", encrypted, largestInstallerBytes, "the release archive holds an encrypted installer" },
        { "an installer over the size limit", archive, 1000, "the release archive holds an installer larger than 1000 bytes" },
        { "cut in half", cut, largestInstallerBytes, "the release archive has no zip directory" },
        { "no directory end", noEnd, largestInstallerBytes, "the release archive has no zip directory" },
        { "a ZIP64 archive", zip64, largestInstallerBytes, "the release archive is a ZIP64 archive, which is not read here" },
        { "a directory past the end", directoryOutside, largestInstallerBytes,
            "the release archive has a zip directory outside the archive" },
        { "too short", bytesOf("PK\x03\x04"), largestInstallerBytes, "the release archive is too short to be a zip archive" },
    };
    for (auto const& test : cases) {
        auto installer = installerFromRelease(test.release, test.url, test.largest);
        ASSERT_FALSE(installer) << test.what;
        EXPECT_EQ(installer.error().message, test.message) << test.what;
    }
}

TEST(InstallerArchive, ADeflatedInstallerThatDoesNotUnpackIsRefused)
{
    Bytes archive = zipOf({ { "setup.exe", setupProgram() } });
    // Somewhere in the deflated data: a flipped bit either breaks the stream or the checksum.
    archive[30 + 9 + 10] ^= 0x5a;
    auto installer = installerFromRelease(archive, "https://games.example/release.zip");
    ASSERT_FALSE(installer);
    EXPECT_TRUE(installer.error().message == "the release archive holds an installer that does not unpack"
        || installer.error().message == "the release archive holds an installer whose checksum does not match")
        << installer.error().message;
}

}
}
