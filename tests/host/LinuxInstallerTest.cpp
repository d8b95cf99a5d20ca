// What a Linux release must be before the update service runs it: real makeself installers, made
// here around small stages, and installers whose payload was swapped for a tar of the test's making
// (the header's checksum and size made to agree, as a signer who meant harm would).
#include "host/update/LinuxInstaller.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace lexorb {
namespace {

namespace fs = std::filesystem;

// The tests build installers and check that inspectLinuxInstaller accepts them or refuses them
// with a message that names the cause. makeInstaller packs a small stage with makeself, after an
// optional change to that stage. withPayload takes such an installer and puts other bytes behind
// its header, often an archive from tarPayload, and corrects the header so that the inspection
// gets as far as the contents. The helpers write to fixed names in the folder they are given, so a
// later call replaces what an earlier one made.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        std::string name = (fs::temp_directory_path() / "lexorb-inspect-test-XXXXXX").string();
        path = mkdtemp(name.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

void writeFile(fs::path const& path, std::string const& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(fs::path const& path)
{
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Returns what the command printed to its standard output. A pipe that cannot be opened gives an
// empty string, and the exit status is not reported.
std::string run(std::string const& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // The character is kept as an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; pipe && (c = fgetc(pipe)) != EOF;)
        out += static_cast<char>(c);
    if (pipe)
        pclose(pipe);
    return out;
}

// A stage as make-installer lays one out, small.
fs::path makeStage(fs::path const& folder)
{
    fs::path stage = folder / "stage";
    // The refusal cases share one folder, so a symlink, pipe or set-id bit left in the stage by
    // one case would otherwise end up in the next installer.
    fs::remove_all(stage);
    writeFile(stage / "install.sh", "#!/bin/sh\nexit 0\n");
    writeFile(stage / "lexorb", std::string(4096, 'p'));
    writeFile(stage / "icons/16.png", "png");
    fs::permissions(stage / "install.sh", fs::perms::owner_all);
    return stage;
}

fs::path makeInstaller(fs::path const& folder, std::function<void(fs::path const& stage)> const& prepare = {})
{
    fs::path stage = makeStage(folder);
    // Runs when the stage is complete but not yet packed, so a case can add to it or change it. An
    // empty function leaves the stage as it is.
    if (prepare)
        prepare(stage);
    fs::path out = folder / "made.run";
    // The --sha256 option makes makeself write the SHA line into the header, which withPayload
    // later rewrites.
    std::string command = "makeself --quiet --nox11 --sha256 " + stage.string() + " " + out.string() + " 'lexorb 0.2.5' ./install.sh > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return out;
}

// The installer with its payload replaced by `payload`, the header's checksum and sizes rewritten to match.
fs::path withPayload(fs::path const& folder, std::string const& payload)
{
    std::string made = readFile(makeInstaller(folder));
    std::smatch skip;
    // Only the start of the file is searched, which holds the header's variables and keeps the
    // regular expression off most of the binary payload.
    std::string head = made.substr(0, 4096);
    EXPECT_TRUE(std::regex_search(head, skip, std::regex("\nskip=\"(\\d+)\"")));
    // The header's skip value is its number of lines. With skip="3" the loop steps past three line
    // ends, and at is then the offset of the payload's first byte.
    std::size_t lines = std::stoul(skip[1]), at = 0;
    for (std::size_t i = 0; i < lines; ++i)
        at = made.find('\n', at) + 1;
    std::string header = made.substr(0, at);
    writeFile(folder / "payload", payload);
    // sha256sum prints 64 hexadecimal digits followed by the file name, and only the digits belong
    // in the header.
    std::string sha = run("sha256sum " + (folder / "payload").string()).substr(0, 64);
    // Each pattern starts with a line end so that it matches only an assignment at the start of a
    // line. The replacements change values but not the number of lines, so skip still points at
    // the payload. For a payload of 2000 bytes, filesizes and totalsize both become 2000.
    header = std::regex_replace(header, std::regex("\nSHA=\"[0-9a-f]+\""), "\nSHA=\"" + sha + "\"");
    header = std::regex_replace(header, std::regex("\nfilesizes=\"\\d+\""), "\nfilesizes=\"" + std::to_string(payload.size()) + "\"");
    header = std::regex_replace(header, std::regex("\ntotalsize=\"\\d+\""), "\ntotalsize=\"" + std::to_string(payload.size()) + "\"");
    fs::path out = folder / "repacked.run";
    writeFile(out, header + payload);
    return out;
}

// A gzip-compressed tar made by GNU tar in the stage, with the arguments given (names kept as written).
std::string tarPayload(fs::path const& folder, std::string const& arguments)
{
    // A folder of its own keeps this stage apart from the one makeInstaller lays out. It also sets
    // the depth: tar runs in payload-stage/stage, from where ../../outside.txt is the file in the
    // test's folder.
    fs::path stage = makeStage(folder / "payload-stage");
    // Without -P, GNU tar would strip a leading slash or ../ from the names, and the cases about
    // paths outside the folder would test nothing.
    std::string command = "cd " + stage.string() + " && tar -P -czf " + (folder / "payload.tgz").string() + " " + arguments + " 2> /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readFile(folder / "payload.tgz");
}

TEST(LinuxInstaller, AWholeInstallerOfPlainFilesPasses)
{
    TempFolder folder;
    auto made = inspectLinuxInstaller(makeInstaller(folder.path), "lexorb 0.2.5");
    EXPECT_TRUE(made.isOk()) << made.error().message;
    // Ordinary files packed through withPayload must pass as well. This shows that the rewritten
    // header is accepted, so the refusals of other swapped payloads come from their contents.
    auto repacked = inspectLinuxInstaller(withPayload(folder.path, tarPayload(folder.path, "./install.sh ./lexorb ./icons")), "lexorb 0.2.5");
    EXPECT_TRUE(repacked.isOk()) << repacked.error().message;
}

TEST(LinuxInstaller, RefusalsNameTheirCause)
{
    TempFolder folder;
    fs::path outside = folder.path / "outside.txt";
    // The file has to exist because tar and the absolute and upward path cases read it.
    writeFile(outside, "private");
    // Each case holds a function and not a finished path, so its installer is built just before it
    // is inspected. Built all at once, several would overwrite the same made.run. The expected
    // text is a part of the message, not the whole of it.
    struct Case {
        char const* name;
        std::function<fs::path()> make;
        char const* label;
        char const* expected;
    } const cases[] = {
        { "not a makeself file", [&] { writeFile(folder.path / "setup.exe", "MZ\x90"); return folder.path / "setup.exe"; }, "lexorb 0.2.5",
            "does not start as a makeself installer does" },
        { "another label", [&] { return makeInstaller(folder.path); }, "lexorb 0.2.6", "labelled \"lexorb 0.2.5\", not \"lexorb 0.2.6\"" },
        { "a byte changed in the payload", [&] {
              fs::path made = makeInstaller(folder.path);
              std::string bytes = readFile(made);
              // Flips one bit near the end of the payload. The length stays the same, so only the
              // checksum can tell.
              bytes[bytes.size() - 40] ^= 1;
              writeFile(made, bytes);
              return made;
          }, "lexorb 0.2.5", "does not match the checksum in its header" },
        { "cut short", [&] {
              fs::path made = makeInstaller(folder.path);
              // Takes 100 bytes off the end, so the file no longer has the size its header gives.
              fs::resize_file(made, fs::file_size(made) - 100);
              return made;
          }, "lexorb 0.2.5", "its header names" },
        { "a symlink", [&] { return makeInstaller(folder.path, [&](fs::path const& stage) { fs::create_symlink(outside, stage / "icons/32.png"); }); },
            "lexorb 0.2.5", "holds a link (./icons/32.png)" },
        { "a named pipe", [&] { return makeInstaller(folder.path, [](fs::path const& stage) { mkfifo((stage / "pipe").c_str(), 0600); }); },
            "lexorb 0.2.5", "holds a named pipe (./pipe)" },
        { "a set-id program", [&] { return makeInstaller(folder.path, [](fs::path const& stage) { chmod((stage / "lexorb").c_str(), 04755); }); },
            "lexorb 0.2.5", "set-id bits (./lexorb)" },
        { "an absolute path", [&] { return withPayload(folder.path, tarPayload(folder.path, "./install.sh ./lexorb " + outside.string())); },
            "lexorb 0.2.5", "outside its folder (" },
        { "a path upwards", [&] { return withPayload(folder.path, tarPayload(folder.path, "./install.sh ./lexorb ../../outside.txt")); },
            "lexorb 0.2.5", "outside its folder (../../outside.txt)" },
        { "no program", [&] { return withPayload(folder.path, tarPayload(folder.path, "./install.sh ./icons")); }, "lexorb 0.2.5",
            "holds no lexorb" },
        { "gzip but no tar", [&] {
              // Unpacks without error to 2000 letters, so the refusal has to come from reading
              // them as a tar entry header and not from gzip.
              writeFile(folder.path / "text", std::string(2000, 't'));
              run("gzip -c " + (folder.path / "text").string() + " > " + (folder.path / "text.gz").string());
              return withPayload(folder.path, readFile(folder.path / "text.gz"));
          }, "lexorb 0.2.5", "damaged entry header" },
        { "not gzip", [&] { return withPayload(folder.path, std::string(2000, 'z')); }, "lexorb 0.2.5", "not a whole gzip stream" },
    };
    for (auto const& test : cases) {
        auto inspected = inspectLinuxInstaller(test.make(), test.label);
        // An installer that is wrongly accepted ends the test here, since the next line needs an
        // error to read.
        ASSERT_FALSE(inspected.isOk()) << test.name;
        EXPECT_NE(inspected.error().message.find(test.expected), std::string::npos) << test.name << ": " << inspected.error().message;
    }
}

}
}
