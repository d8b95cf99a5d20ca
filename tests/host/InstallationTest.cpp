// The Linux installation: finding it, and an update's hand-over to a real self-extracting installer
// made with makeself from packaging/linux, around a stand-in program that records how it was started.
#include "host/update/Installation.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

// The tests lay out throwaway installation trees and check which of them findInstallation accepts,
// what startInstaller does with a makeself installer that succeeds or fails, and how
// failedUpdateFrom words a failure. Both hand-over tests take one path: makeRelease packs a stage,
// the result is copied into a download folder, and startInstaller gets it with a process id to
// wait for and the arguments for the restart. The restarted program is a shell script that writes
// what it was given to a record file. The installer works on after startInstaller returns, so the
// tests poll with waitFor before they read that record.
extern char** environ;

namespace lexorb {
namespace {

namespace fs = std::filesystem;

// Owns one fresh folder for the length of a test. The destructor does not mind a folder that is
// already gone, which matters for the download folder: a successful hand-over deletes it first.
struct TempFolder {
    fs::path path;
    explicit TempFolder(char const* prefix = "lexorb-install-test-")
    {
        // mkdtemp overwrites the six X characters in the string it is given, so it needs a
        // writable buffer with the X's at the very end.
        std::string name = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        path = mkdtemp(name.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

void writeFile(fs::path const& path, std::string const& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement. A script must be closed before it is run, as Linux refuses to execute a file that
    // is open for writing.
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

std::string readFile(fs::path const& path)
{
    // A file that does not exist reads as an empty string rather than an error. The waits rely on
    // this, since they start polling before the record file has been created.
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

bool waitFor(auto condition, std::chrono::seconds patience = std::chrono::seconds(15))
{
    // The condition is tried before the clock is looked at, so it is tested at least once even
    // with no patience left. The steady clock keeps a change of the system time from shortening or
    // stretching the wait.
    auto until = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(Installation, OnlyTheInstallersLayoutCounts)
{
    TempFolder home;
    fs::path lib = home.path / ".local/lib/lexorb";
    writeFile(lib / "lexorb", "program");
    // The version is stored with a line end, which must not show up in the version that is found.
    writeFile(lib / "installed-version", "0.2.4\n");
    auto found = findInstallation(lib / "lexorb");
    ASSERT_TRUE(found.isOk()) << found.error().message;
    // The prefix is two levels above the program's folder: .local/lib/lexorb gives .local.
    EXPECT_EQ(found.value().prefix, home.path / ".local");
    EXPECT_EQ(found.value().version, "0.2.4");

    // Each of the three programs misses one condition: the first has no installed-version beside
    // it, the second has one but its folder is not under lib, and the third has the right folders
    // but an empty version file.
    writeFile(home.path / "build/native/host/lexorb", "program");
    writeFile(home.path / "elsewhere/lexorb/lexorb", "program");
    writeFile(home.path / "elsewhere/lexorb/installed-version", "0.2.4\n");
    writeFile(home.path / "empty/lib/lexorb/lexorb", "program");
    writeFile(home.path / "empty/lib/lexorb/installed-version", "");
    for (fs::path program : { home.path / "build/native/host/lexorb", home.path / "elsewhere/lexorb/lexorb",
             home.path / "empty/lib/lexorb/lexorb" }) {
        auto refused = findInstallation(program);
        ASSERT_FALSE(refused.isOk()) << program;
        EXPECT_EQ(refused.error().message,
            "lexorb was not installed by its installer (it runs from " + program.string() + "), so it does not update itself");
    }

    // Put in place by a system package: the package manager updates it, whatever else lies beside it.
    writeFile(home.path / "usr/lib/lexorb/lexorb", "program");
    // Without packaged-by this tree would have the accepted layout, so that file alone turns the
    // answer into a refusal. Its text, less the line end, becomes part of the message.
    writeFile(home.path / "usr/lib/lexorb/installed-version", "0.2.4\n");
    writeFile(home.path / "usr/lib/lexorb/packaged-by", "the Debian package lexorb\n");
    auto packaged = findInstallation(home.path / "usr/lib/lexorb/lexorb");
    ASSERT_FALSE(packaged.isOk());
    EXPECT_EQ(packaged.error().message,
        "lexorb was installed by the Debian package lexorb, so it does not update itself: the system's package manager updates it");
}

// The installer of a "0.2.5" whose program writes its arguments, its session and its version to a
// file; with `failing`, its install script fails before it changes anything.
fs::path makeRelease(fs::path const& folder, fs::path const& record, bool failing = false)
{
    fs::path stage = folder / "stage";
    // printf repeats its format for each argument, so the record gets one line per item and "two
    // words" stays on one line if it arrived as a single argument. $$ is the script's own process
    // id, and ps looks up the session that process belongs to.
    writeFile(stage / "lexorb",
        "#!/bin/sh\nprintf '%s\\n' \"version 0.2.5\" \"session $(ps -o sid= -p $$ | tr -d ' ') pid $$\" \"$@\" > '" + record.string() + "'\n",
        fs::perms::owner_all);
    writeFile(stage / "version", "0.2.5\n");
    if (failing)
        writeFile(stage / "install.sh", "#!/bin/sh\necho 'checking room' >&2\necho 'no room' >&2\necho '  ' >&2\nexit 3\n", fs::perms::owner_all);
    else
        fs::copy_file(LEXORB_SOURCE_DIR "/packaging/linux/install.sh", stage / "install.sh");
    fs::copy_file(LEXORB_SOURCE_DIR "/packaging/linux/com.tarnel.lexorb.desktop", stage / "com.tarnel.lexorb.desktop");
    fs::copy_file(LEXORB_SOURCE_DIR "/packaging/linux/com.tarnel.lexorb.metainfo.xml", stage / "com.tarnel.lexorb.metainfo.xml");
    writeFile(stage / "icons/16.png", "png");
    writeFile(stage / "icons/icon.svg", "<svg/>");
    fs::path run = folder / "release.run";
    std::string command = "makeself --quiet --nox11 " + stage.string() + " " + run.string() + " 'lexorb 0.2.5' ./install.sh > /dev/null 2>&1";
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return run;
}

TEST(Installation, AnUpdateWaitsReplacesAndRestartsWithTheArguments)
{
    TempFolder home;
    fs::path lib = home.path / ".local/lib/lexorb";
    writeFile(lib / "lexorb", "#!/bin/sh\necho old\n", fs::perms::owner_all);
    writeFile(lib / "installed-version", "0.2.4\n");
    fs::path record = home.path / "started.txt";
    TempFolder download("lexorb-update-");   // named as the update service names its folders
    // The release is built under home and only the finished installer is copied, so the download
    // folder holds nothing but the file being handed over.
    fs::copy_file(makeRelease(home.path, record), download.path / "lexorb-update.run");

    // The "running program": the installer must wait until it has gone.
    pid_t running = 0;
    char sleepProgram[] = "/bin/sleep";
    char sleepTime[] = "1";
    char* sleepArguments[] = { sleepProgram, sleepTime, nullptr };
    ASSERT_EQ(posix_spawn(&running, sleepProgram, nullptr, nullptr, sleepArguments, environ), 0);
    // The sleeping process is a child of the test, so after its exit it would keep its process id
    // as a zombie until someone waits for it. The thread collects it at once, so that the id
    // really disappears for the installer.
    std::thread reaper([running] { waitpid(running, nullptr, 0); });

    auto installation = findInstallation(lib / "lexorb");
    ASSERT_TRUE(installation.isOk());
    auto started = startInstaller(installation.value(), download.path / "lexorb-update.run", download.path, "0.2.5", running,
        { "--flag", "two words" });
    ASSERT_TRUE(started.isOk()) << started.error().message;
    // Still the old program while the running one lives.
    EXPECT_EQ(readFile(lib / "installed-version"), "0.2.4\n");
    reaper.join();

    // The shell creates the record before printf fills it, so the file's existence proves nothing.
    // The last argument is the last thing written, and once it is there the lines before it are
    // too.
    ASSERT_TRUE(waitFor([&] { return readFile(record).find("two words") != std::string::npos; })) << readFile(record);
    std::istringstream lines(readFile(record));
    std::string version, session, first, second;
    std::getline(lines, version);
    std::getline(lines, session);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(version, "version 0.2.5");
    EXPECT_EQ(first, "--flag");
    EXPECT_EQ(second, "two words");
    // A session of its own: "session S pid P" with S = P.
    std::istringstream ids(session);
    // A line such as "session 4321 pid 4321" gives sid 4321 and pid 4321; word only takes up the
    // two labels.
    std::string word, sid, pid;
    ids >> word >> sid >> word >> pid;
    EXPECT_EQ(sid, pid) << session;

    // The new program has already started at this point, and the installer puts its files in place
    // before that, so these checks need no wait.
    EXPECT_EQ(readFile(lib / "installed-version"), "0.2.5\n");
    EXPECT_TRUE(fs::is_symlink(home.path / ".local/bin/lexorb"));
    EXPECT_NE(readFile(home.path / ".local/share/applications/com.tarnel.lexorb.desktop").find("Exec=\"" + (lib / "lexorb").string() + "\""),
        std::string::npos);
    // The download's temporary folder is gone.
    EXPECT_TRUE(waitFor([&] { return !fs::exists(download.path); }));
}

TEST(Installation, AFailedHandOverStartsTheOldProgramAgainAndRemovesTheDownload)
{
    TempFolder home;
    // Becomes TMPDIR for the hand-over alone. The other folders are made before the variable is
    // set and so lie elsewhere, which lets the last check demand that this one is empty.
    TempFolder temporary("lexorb-install-tmp-");
    fs::path lib = home.path / ".local/lib/lexorb";
    fs::path record = home.path / "started.txt";
    // The old program records how it was started again, and with what word about the failure.
    writeFile(lib / "lexorb",
        "#!/bin/sh\nprintf '%s\\n' \"old $LEXORB_UPDATE_FAILED\" \"status $LEXORB_UPDATE_FAILED_STATUS\" \"error $LEXORB_UPDATE_FAILED_ERROR\" \"$@\" > '"
            + record.string() + "'\n",
        fs::perms::owner_all);
    writeFile(lib / "installed-version", "0.2.4\n");
    TempFolder download("lexorb-update-");
    // The new program would write never.txt if it were started, so the file's absence shows that
    // the failed release never ran.
    fs::copy_file(makeRelease(home.path, home.path / "never.txt", true), download.path / "lexorb-update.run");

    auto installation = findInstallation(lib / "lexorb");
    ASSERT_TRUE(installation.isOk());
    // A failure this copy was told of is not handed on to the next.
    setenv("LEXORB_UPDATE_FAILED", "0.2.3", 1);
    setenv("LEXORB_UPDATE_FAILED_ERROR", "an old complaint", 1);
    // The value is copied because setenv may invalidate the pointer getenv returned. The pointer
    // itself is later only tested for null, to tell a variable that was unset from one that was
    // empty.
    char const* savedTemporary = std::getenv("TMPDIR");
    std::string previousTemporary = savedTemporary ? savedTemporary : "";
    setenv("TMPDIR", temporary.path.c_str(), 1);
    // The process id is far above the highest one Linux gives out, so there is no running program
    // to wait for.
    auto started = startInstaller(installation.value(), download.path / "lexorb-update.run", download.path, "0.2.5", 0x7ffffff0,
        { "--flag", "two words" });
    // The environment is put back before the first assertion that could leave the test, so that a
    // failure here does not carry these values into later tests.
    unsetenv("LEXORB_UPDATE_FAILED");
    unsetenv("LEXORB_UPDATE_FAILED_ERROR");
    if (savedTemporary)
        setenv("TMPDIR", previousTemporary.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_TRUE(started.isOk()) << started.error().message;
    ASSERT_TRUE(waitFor([&] { return readFile(record).find("two words") != std::string::npos; })) << readFile(record);
    // The install script printed two lines to its error stream ("checking room", then "no room"), a
    // blank one, and exited with 3.
    EXPECT_EQ(readFile(record), "old 0.2.5\nstatus 3\nerror no room\n--flag\ntwo words\n");
    EXPECT_EQ(readFile(lib / "installed-version"), "0.2.4\n");
    EXPECT_FALSE(fs::exists(home.path / "never.txt"));
    EXPECT_TRUE(waitFor([&] { return !fs::exists(download.path); }));
    EXPECT_TRUE(fs::is_empty(temporary.path)) << "the file that kept the installer's errors is gone";
}

TEST(Installation, TheFailureHandedOnReadsAsAReason)
{
    // An absent version means that no failure is expected, and the reason is then not compared.
    // The reasons also fix how an error line is cleaned: it ends at the first line break, each
    // byte outside printable ASCII becomes one question mark (the two bytes of the umlaut and the
    // escape give three), and 5000 characters are cut to 200.
    struct Case {
        char const* name;
        std::map<std::string, std::string> environment;
        std::optional<std::string> version;
        std::string reason;
    } const cases[] = {
        { "no failure", {}, std::nullopt, "" },
        { "an empty version", { { "LEXORB_UPDATE_FAILED", "" }, { "LEXORB_UPDATE_FAILED_STATUS", "1" } }, std::nullopt, "" },
        { "status and line",
            { { "LEXORB_UPDATE_FAILED", "0.2.5" }, { "LEXORB_UPDATE_FAILED_STATUS", "1" }, { "LEXORB_UPDATE_FAILED_ERROR", "no room left" } },
            "0.2.5", "its installer did not finish (status 1: no room left)" },
        { "status only", { { "LEXORB_UPDATE_FAILED", "0.2.5" }, { "LEXORB_UPDATE_FAILED_STATUS", "2" }, { "LEXORB_UPDATE_FAILED_ERROR", "" } },
            "0.2.5", "its installer did not finish (status 2)" },
        // A copy started by an older hand-over, which named the version alone.
        { "version only", { { "LEXORB_UPDATE_FAILED", "0.2.5" } }, "0.2.5", "its installer did not finish" },
        { "control and foreign bytes",
            { { "LEXORB_UPDATE_FAILED", "0.2.5" }, { "LEXORB_UPDATE_FAILED_STATUS", "1" },
                { "LEXORB_UPDATE_FAILED_ERROR", "kein Speicher \xc3\xbc\x1b[31mrot\nsecond line" } },
            "0.2.5", "its installer did not finish (status 1: kein Speicher ??\?[31mrot)" },
        { "a very long line",
            { { "LEXORB_UPDATE_FAILED", "0.2.5" }, { "LEXORB_UPDATE_FAILED_STATUS", "1" }, { "LEXORB_UPDATE_FAILED_ERROR", std::string(5000, 'x') } },
            "0.2.5", "its installer did not finish (status 1: " + std::string(200, 'x') + ")" },
    };
    for (auto const& test : cases) {
        // Stands in for getenv: null for a variable that is not set, which differs from one set to
        // an empty string. The pointer stays valid because it points into the case's own map.
        auto failure = failedUpdateFrom([&](char const* name) -> char const* {
            auto found = test.environment.find(name);
            return found == test.environment.end() ? nullptr : found->second.c_str();
        });
        // Stops the test on a mismatch, as the lines below read both optionals once a failure is
        // present.
        ASSERT_EQ(failure.has_value(), test.version.has_value()) << test.name;
        if (!failure)
            continue;
        EXPECT_EQ(failure->version, *test.version) << test.name;
        EXPECT_EQ(failure->reason, test.reason) << test.name;
    }
}

}
}
