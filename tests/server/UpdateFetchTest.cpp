// The desktop host's update check and download against the game server over TLS, with a certificate
// of the test's own making and releases signed by the minisign tool: the https fetch (trust, sizes,
// statuses, stalls, progress), then the whole check and the verified download.
#include "host/HostConfig.h"
#include "host/UpdateService.h"
#include "host/update/HttpsFetch.h"
#include "host/update/UpdateAgent.h"
#include "tests/server/ServerProcess.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace lexorb::server::testing {
namespace {

// These tests run the update code against a real server process on loopback, over TLS with a
// certificate made on the spot. ReleaseServer makes the certificate and release folder;
// SignedRelease adds key pairs, an installer and a signed manifest, and builds agents that trust
// one of the keys; ServiceFixture puts the update service and its command bridge on top, with exit
// and installer start replaced by counters. Data goes from files on disk through the server to a
// fetch, then through signature, comment and installer checks to the hand-over. Most cases rewrite
// the release folder with writeFile, which creates parent folders and replaces old content, then
// compare a part of the error text.
void writeFile(std::filesystem::path const& path, std::string const& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string textOf(std::vector<std::uint8_t> const& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string base64OfFile(std::filesystem::path const& path)
{
    // The -w0 option turns line wrapping off, so the output is one unbroken line that can go
    // straight into a JSON string or a setting.
    std::string command = "base64 -w0 " + path.string();
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // The character is held as an int so that EOF stays distinct from a byte of value 255. When
    // popen fails the loop does not run and the result is an empty string.
    for (int c; pipe && (c = fgetc(pipe)) != EOF;)
        out += static_cast<char>(c);
    if (pipe)
        pclose(pipe);
    return out;
}

// A game server on loopback over TLS, with a release folder holding a manifest and a 300 KB release.
struct ReleaseServer {
    // The order of these members matters: the certificate path is built from the folder, and the
    // server, declared last, is destroyed first, while the folder object still exists.
    TempFolder folder;
    std::string certificate = folder.path() + "/certificate.pem";
    // 300 * 1024 is 307200 bytes, which lies between the two limits the fetch tests use: 102400
    // bytes must refuse it and 1048576 must let it through.
    std::string release = std::string(300 * 1024, 'r');
    std::unique_ptr<ServerProcess> server;

    ReleaseServer()
    {
        std::string key = folder.path() + "/key.pem";
        std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout "
            + key + " -out " + certificate + " > /dev/null 2>&1";
        // EXPECT rather than ASSERT, because the ASSERT macros return from the function, which
        // GoogleTest does not support in a constructor.
        EXPECT_EQ(std::system(command.c_str()), 0);
        writeFile(folder.path() + "/page/index.html", "<!doctype html><title>lexorb</title>");
        writeFile(folder.path() + "/page/sw.js", "");
        // What lies under releases/lexorb on disk is fetched by the tests as /updates/lexorb on
        // the server.
        writeFile(folder.path() + "/releases/lexorb/linux.json", R"({"version":"0.2.5"})");
        writeFile(folder.path() + "/releases/lexorb/lexorb-0.2.5.run", release);
        // Started last, after the certificate, key, page and release files it is pointed at have
        // been written.
        server = std::make_unique<ServerProcess>(std::vector<std::string> { "--data", folder.path() + "/data", "--page",
            folder.path() + "/page", "--releases", folder.path() + "/releases", "--access-log", "off", "--tls-cert", certificate,
            "--tls-key", key });
    }

    // The path has to begin with a slash. An empty path gives the bare server address, which the
    // service fixture and the signing script use as their server setting.
    std::string url(std::string const& path) const { return "https://127.0.0.1:" + std::to_string(server->port()) + path; }
    // The server's own certificate is also the authority file, since it is self-signed. The
    // deadline is not named here, so it keeps the default of FetchLimits.
    FetchLimits limits(std::uint64_t maxBytes) const { return { .maxBytes = maxBytes, .stall = std::chrono::seconds(2), .caFile = certificate, .noCache = false }; }
};

// Fetches a small file whole and then a larger one with a progress callback, both with limits well
// above their sizes.
TEST(UpdateFetch, FetchesFromATrustedServerWithProgress)
{
    ReleaseServer fixture;
    auto manifest = fetchHttps(fixture.url("/updates/lexorb/linux.json"), fixture.limits(64 * 1024));
    ASSERT_TRUE(manifest.isOk()) << manifest.error().message;
    EXPECT_EQ(textOf(manifest.value()), R"({"version":"0.2.5"})");

    std::vector<FetchProgress> reports;
    auto release = fetchHttps(fixture.url("/updates/lexorb/lexorb-0.2.5.run"), fixture.limits(1024 * 1024),
        [&](FetchProgress const& report) { reports.push_back(report); });
    ASSERT_TRUE(release.isOk()) << release.error().message;
    EXPECT_EQ(textOf(release.value()), fixture.release);
    // Must hold before back() is read below, as back() on an empty vector is undefined.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().received, fixture.release.size());
    EXPECT_EQ(reports.back().total, fixture.release.size());
    // Each report has to be strictly larger than the one before, so a repeated count fails as much
    // as a falling one. A single report passes, since the loop starts at 1.
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_GT(reports[i].received, reports[i - 1].received);
}

// Each case must fail with a message that contains its expected part. The limit of 100 * 1024
// bytes shows up in the text as 102400, and the untrusted case leaves caFile empty, so the test's
// self-signed certificate is not accepted.
TEST(UpdateFetch, FailuresNameTheirCause)
{
    ReleaseServer fixture;
    struct Case {
        char const* name;
        std::string url;
        FetchLimits limits;
        char const* expected;
    } const cases[] = {
        { "larger than allowed", fixture.url("/updates/lexorb/lexorb-0.2.5.run"), fixture.limits(100 * 1024), "larger than 102400 bytes" },
        { "missing file", fixture.url("/updates/lexorb/nothing.json"), fixture.limits(1024), "status 404" },
        { "plain http", "http://127.0.0.1:" + std::to_string(fixture.server->port()) + "/", fixture.limits(1024), "only https" },
        { "untrusted certificate", fixture.url("/updates/lexorb/linux.json"), { .maxBytes = 1024, .stall = std::chrono::seconds(2), .caFile = {}, .noCache = false },
            "failed: " },
    };
    for (auto const& test : cases) {
        auto fetched = fetchHttps(test.url, test.limits);
        ASSERT_FALSE(fetched.isOk()) << test.name;
        EXPECT_NE(fetched.error().message.find(test.expected), std::string::npos) << test.name << ": " << fetched.error().message;
    }
}

// Answers one request over TLS with a body of no stated length, one byte every 200 ms: never a
// stall, never an end.
class DripServer {
public:
    // The acceptor already listens when this body runs, so url() is valid at once and a client may
    // connect before the thread reaches accept. The thread uses the other members, which are all
    // built before it starts.
    DripServer(std::string const& certificate, std::string const& key)
    {
        m_tls.use_certificate_chain_file(certificate);
        m_tls.use_private_key_file(key, boost::asio::ssl::context::pem);
        m_thread = std::thread([this] {
            // Each network step reports into this one code instead of throwing, because an
            // exception leaving a thread function would end the whole test program. After a
            // failure the later steps are skipped and the thread runs to its end.
            boost::system::error_code error;
            boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream(m_io, m_tls);
            // This blocks until a client connects, so an instance needs one connection before it
            // is destroyed, or the join in the destructor keeps waiting.
            m_acceptor.accept(stream.next_layer(), error);
            if (!error)
                stream.handshake(boost::asio::ssl::stream_base::server, error);
            char request[4096];
            // One read of up to 4096 bytes is enough: the request is not parsed, and the same
            // answer follows whatever was asked.
            if (!error)
                stream.read_some(boost::asio::buffer(request), error);
            // Without a Content-Length, and with Connection: close, the body lasts until the
            // connection closes, so the client cannot tell from the head how much is still to
            // come.
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
            if (!error)
                boost::asio::write(stream, boost::asio::buffer(head), error);
            // Ends when a write fails, as it does after the client has hung up, or when the
            // destructor sets the flag. The flag is looked at once per byte, so stopping can take
            // about 200 ms.
            while (!error && !m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                boost::asio::write(stream, boost::asio::buffer("x", 1), error);
            }
        });
    }
    ~DripServer()
    {
        // The flag must be set before the join, or the loop might go on. The join must come before
        // the members are destroyed, since the thread uses the sockets, the TLS context and the
        // flag.
        m_stop = true;
        m_thread.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(m_acceptor.local_endpoint().port()) + "/drip.run"; }

private:
    boost::asio::io_context m_io;
    boost::asio::ssl::context m_tls { boost::asio::ssl::context::tls_server };
    // Port 0 lets the system pick a free port, which url() reads back from the acceptor. The
    // acceptor is built on m_io, so m_io has to be declared before it.
    boost::asio::ip::tcp::acceptor m_acceptor { m_io, { boost::asio::ip::make_address("127.0.0.1"), 0 } };
    // Atomic because the destructor writes it on one thread while the serving thread reads it.
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// A byte arrives every 200 ms, so the 5 s stall limit does not come into play and the 1.5 s
// deadline has to end the fetch, after some seven bytes.
TEST(UpdateFetch, ADownloadThatDripsEndsAtItsDeadline)
{
    ReleaseServer fixture;
    // Uses the certificate and key that ReleaseServer made, so the same authority file serves for
    // both servers. Declared after the fixture, it is also stopped before the fixture goes.
    DripServer drip(fixture.certificate, fixture.folder.path() + "/key.pem");
    std::string file = fixture.folder.path() + "/drip.run";
    // The caller opens the file and closes it again; the fetch is given the descriptor to write
    // to.
    int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    auto started = std::chrono::steady_clock::now();
    auto fetched = fetchHttpsToFile(drip.url(),
        { .maxBytes = 1024 * 1024, .stall = std::chrono::seconds(5), .deadline = std::chrono::milliseconds(1500), .caFile = fixture.certificate },
        descriptor);
    close(descriptor);
    ASSERT_FALSE(fetched.isOk());
    // The deadline of 1500 ms appears in the message as whole seconds, as 2 and not 1.
    EXPECT_NE(fetched.error().message.find("did not finish within 2 s"), std::string::npos) << fetched.error().message;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "the stall limit was never reached";
}

// The value of a fetch to a file is the number of bytes written, not the bytes themselves, so the
// content is read back from disk for the comparison.
TEST(UpdateFetch, AReleaseGoesToItsFileAsItArrives)
{
    ReleaseServer fixture;
    std::string file = fixture.folder.path() + "/release.run";
    int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    auto fetched = fetchHttpsToFile(fixture.url("/updates/lexorb/lexorb-0.2.5.run"), fixture.limits(1024 * 1024), descriptor);
    // The second fetch reuses the same descriptor on purpose of the same release with a limit of
    // 102400 bytes, which its 307200 bytes exceed.
    auto tooLarge = fetchHttpsToFile(fixture.url("/updates/lexorb/lexorb-0.2.5.run"), fixture.limits(100 * 1024), descriptor);
    // Closed before the first ASSERT, which would return from the test and leave the descriptor
    // open.
    close(descriptor);
    ASSERT_TRUE(fetched.isOk()) << fetched.error().message;
    EXPECT_EQ(fetched.value(), fixture.release.size());
    std::ifstream in(file, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares the first 307200 bytes, so anything the refused second fetch may have put after
    // them does not count.
    EXPECT_EQ(written.substr(0, fixture.release.size()), fixture.release);
    ASSERT_FALSE(tooLarge.isOk());
    EXPECT_NE(tooLarge.error().message.find("larger than 102400 bytes"), std::string::npos) << tooLarge.error().message;
}

TEST(UpdateFetch, AServerThatNeverAnswersIsGivenUp)
{
    // Accepts the connection and says nothing: the TLS handshake never ends.
    boost::asio::io_context io;
    // The test does not call accept: the system completes the TCP connection for a listening
    // socket by itself, and the client then waits for a TLS answer that does not come.
    boost::asio::ip::tcp::acceptor silent(io, { boost::asio::ip::make_address("127.0.0.1"), 0 });
    std::string url = "https://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/release.run";
    auto started = std::chrono::steady_clock::now();
    // The authority file can stay empty, because the exchange ends before a certificate is
    // received.
    auto fetched = fetchHttps(url, { .maxBytes = 1024, .stall = std::chrono::seconds(1), .caFile = {}, .noCache = false });
    ASSERT_FALSE(fetched.isOk());
    EXPECT_NE(fetched.error().message.find(url), std::string::npos) << fetched.error().message;
    // A wide margin over the 1 s stall limit, so a slow machine does not fail the test while an
    // endless wait still would.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

}
}

namespace lexorb::server::testing {
namespace {

// This must be the platform key that publish() writes into the manifest, or the agent finds no
// entry for itself. The array lives for the whole run, so settings that refer to it stay valid.
constexpr std::string_view linuxKeys[] = { "linux-x86_64" };

std::string readFile(std::filesystem::path const& path)
{
    // A file that cannot be opened gives an empty string and no error, so a missing file shows up
    // in the comparison that follows.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A self-extracting installer as make-installer makes one, labelled `label`, around an install.sh that
// does nothing and a 300 KB stand-in program; `prepare` may add to its folder first.
std::string makeInstaller(std::string const& folder, std::string const& label, std::function<void(std::string const& stage)> const& prepare = {})
{
    std::string stage = folder + "/stage";
    // The stage folder is used again by each call with the same folder. Clearing it keeps a link
    // or file that an earlier `prepare` added out of the next installer; a link is removed itself,
    // not its target.
    std::filesystem::remove_all(stage);
    writeFile(stage + "/install.sh", "#!/bin/sh\nexit 0\n");
    std::string program(300 * 1024, '\0');
    std::uint32_t state = 7;
    // A generator with the fixed seed 7 makes the same bytes in each run, and its noise hardly
    // compresses, so the installer stays near 300 KB. Unsigned arithmetic wraps at 32 bits and the
    // top eight bits are taken: the first state is 7 * 1664525 + 1013904223 = 1025555898, which
    // gives the byte 61. A test that changes the byte at 153600 needs an installer at least that
    // long.
    for (char& byte : program)
        byte = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
    writeFile(stage + "/lexorb", program);
    if (prepare)
        prepare(stage);
    // Each call for the same folder writes this same file, so the bytes are read back and returned
    // rather than the path.
    std::string run = folder + "/made.run";
    // The label is quoted because it holds a space. It ends up in the installer, where the agent
    // compares it with the name and version offered.
    std::string command = "makeself --quiet --nox11 --sha256 " + stage + " " + run + " '" + label + "' ./install.sh > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readFile(run);
}

// A release folder with a manifest offering 0.2.5, signed with a key of the test's making.
struct SignedRelease {
    // The fixture comes first because the folder, the release path and the installer below are
    // each initialised from what stands above them.
    ReleaseServer fixture;
    std::string folder = fixture.folder.path();
    std::string releaseFile = folder + "/releases/lexorb/lexorb-0.2.5.run";
    std::string installer = makeInstaller(folder, "lexorb 0.2.5");
    // The form the agent accepts is four words: the game, the version, the platform key and the
    // file name. Each has to agree with what the manifest offers, and the comment tests below vary
    // them one at a time.
    static constexpr char goodComment[] = "lexorb 0.2.5 linux-x86_64 lexorb-0.2.5.run";

    SignedRelease()
    {
        // Two key pairs: agents are given the public half of "trusted", while "other" makes
        // signatures that are genuine but foreign. The -W option makes keys without a password, so
        // signing does not stop to ask for one.
        for (char const* name : { "trusted", "other" }) {
            std::string command = "minisign -G -W -p " + folder + "/" + name + ".pub -s " + folder + "/" + name + ".key > /dev/null 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
        publish(installer, "trusted");
    }

    // Writes a manifest offering `version` whose signature was made with key `signer` over
    // `signedBytes` with the trusted comment `comment`, and serves `servedBytes` as the release when
    // given, else the bytes signed.
    void publish(std::string const& signedBytes, char const* signer, std::optional<std::string> const& servedBytes = std::nullopt,
        std::string const& comment = goodComment, std::string const& version = "0.2.5")
    {
        // The bytes go to the release file first because minisign signs a file. The signature
        // covers the content at this moment, not what may replace it below.
        writeFile(releaseFile, signedBytes);
        std::string command = "minisign -S -s " + folder + "/" + signer + ".key -m " + releaseFile + " -x " + folder
            + "/release.minisig -t '" + comment + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // Replacing the file after signing is what makes a tampered download. An empty string is
        // still a value here and serves an empty file, unlike no value at all, which leaves the
        // signed bytes in place.
        if (servedBytes)
            writeFile(releaseFile, *servedBytes);
        // The signature field carries the whole .minisig file in base64, including its trusted
        // comment. The manifest itself is not signed, so its version can disagree with that
        // comment, which some tests use.
        nlohmann::json manifest = { { "version", version }, { "notes", "Faster wheel." }, { "pub_date", "2026-12-16T10:00:00Z" },
            { "platforms", { { "linux-x86_64", { { "url", fixture.url("/updates/lexorb/lexorb-0.2.5.run") },
                                                  { "signature", base64OfFile(folder + "/release.minisig") } } } } } };
        // The agent asks for this same path, and it finds its platform by the key inside the
        // manifest, not by the file's name. Publishing again replaces the offer while the server
        // keeps running.
        writeFile(folder + "/releases/lexorb/windows.json", manifest.dump());
    }

    // Each call makes a new agent with no memory of earlier failures, which stands for a new start
    // of the program. The default version is one step below the 0.2.5 on offer, so an update is
    // found.
    std::unique_ptr<UpdateAgent> agent(std::string const& runningVersion = "0.2.4")
    {
        // The public key is the whole .pub file in base64. The release limit of 1048576 bytes
        // leaves ample room for an installer of roughly 300 KB.
        auto made = UpdateAgent::create({ .updates = { .endpoints = { fixture.url("/updates/lexorb/windows.json") },
                                              .publicKey = base64OfFile(folder + "/trusted.pub"), .installMode = InstallMode::Passive },
            .runningVersion = runningVersion, .platformKeys = linuxKeys, .caFile = fixture.certificate,
            .stall = std::chrono::seconds(2), .deadline = std::chrono::seconds(20), .maxReleaseBytes = 1024 * 1024,
            .temporaryFolder = downloads() });
        EXPECT_TRUE(made.isOk()) << made.error().message;
        return made ? std::move(made).value() : nullptr;
    }

    std::string downloads()
    {
        // Created on demand, so counting its entries gives 0 rather than an exception when no
        // download has been made yet.
        std::filesystem::create_directories(folder + "/downloads");
        return folder + "/downloads";
    }
    std::size_t downloadFolders()
    {
        // Counts the entries directly inside the download folder. The tests expect 0 after a
        // refused release, meaning that its private folder was removed with it.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(downloads()), std::filesystem::directory_iterator()));
    }
};

// Follows one good release from the check to the verified file on disk, then to its removal.
TEST(UpdateAgent, ChecksAndDownloadsAVerifiedRelease)
{
    SignedRelease release;
    auto agent = release.agent();
    auto checked = agent->check();
    ASSERT_TRUE(checked.isOk()) << checked.error().message;
    // A successful check can still hold no record, which means the running version is current, so
    // both levels are tested before the record is used.
    ASSERT_TRUE(checked.value().has_value());
    // A reference into `checked`, which therefore has to stay unchanged until the last use of the
    // record below.
    UpdateRecord const& record = *checked.value();
    EXPECT_EQ(record.currentVersion, "0.2.4");
    EXPECT_EQ(record.version, "0.2.5");
    EXPECT_EQ(record.body, "Faster wheel.");
    EXPECT_EQ(record.date, "2026-12-16T10:00:00Z");
    EXPECT_EQ(record.json().at("available"), true);
    EXPECT_EQ(record.json().at("rawJson").at("version"), "0.2.5");

    std::uint64_t lastReport = 0;
    auto downloaded = agent->downloadVerified(record.rid, [&](FetchProgress const& report) { lastReport = report.received; });
    ASSERT_TRUE(downloaded.isOk()) << downloaded.error().message;
    // On disk, alone in a private folder of the service's naming, which goes with the download.
    VerifiedRelease verified = downloaded.value();
    EXPECT_EQ(readFile(verified->file()), release.installer);
    EXPECT_EQ(verified->file().parent_path(), verified->folder());
    EXPECT_EQ(verified->folder().parent_path(), release.downloads());
    EXPECT_TRUE(verified->folder().filename().string().starts_with("lexorb-update-"));
    // Owner rights alone, mode 0700, so other accounts cannot read or replace the release between
    // its verification and its start.
    EXPECT_EQ(std::filesystem::status(verified->folder()).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(lastReport, release.installer.size());
    // Copied out, because the release that holds the path is let go before the path is tested.
    std::filesystem::path folder = verified->folder();
    // Both `downloaded` and `verified` hold on to the release. The folder goes when the last
    // holder does, so the result is overwritten and the handle reset.
    downloaded = Error { "dropped" };
    verified.reset();
    EXPECT_FALSE(std::filesystem::exists(folder));

    // The check gave out one id, so the next number belongs to no pending update and must be
    // refused.
    auto unknown = agent->downloadVerified(record.rid + 1);
    ASSERT_FALSE(unknown.isOk());
    EXPECT_NE(unknown.error().message.find("no pending update"), std::string::npos);
}

// The manifest offers 0.2.5, so an equal version, a higher middle number and a higher first number
// each give a successful check without a record, not an error.
TEST(UpdateAgent, TheSameOrAnOlderVersionIsCurrent)
{
    SignedRelease release;
    for (char const* running : { "0.2.5", "0.3.0", "1.0.0" }) {
        auto checked = release.agent(running)->check();
        ASSERT_TRUE(checked.isOk()) << running << ": " << checked.error().message;
        EXPECT_FALSE(checked.value().has_value()) << running;
    }
}

TEST(UpdateAgent, ATamperedOrForeignReleaseIsNeverHandedOver)
{
    struct Case {
        char const* name;
        std::string signedBytes;
        char const* signer;
        std::optional<std::string> servedBytes;
        char const* expected;
    };
    std::string good = SignedRelease().installer;
    std::string tampered = good;
    // Flips one bit at offset 153600, in the middle of the installer, so the length stays the same
    // and only the content differs.
    tampered[150 * 1024] ^= 1;
    Case const cases[] = {
        { "one byte changed", good, "trusted", tampered, "does not match the download" },
        { "signed with another key", good, "other", std::nullopt, "signed with another key" },
        { "empty", good, "trusted", std::string(), "is empty" },
    };
    for (auto const& test : cases) {
        // Each case has its own server, folder and keys. Its publish() replaces the good release
        // that the constructor put there.
        SignedRelease release;
        release.publish(test.signedBytes, test.signer, test.servedBytes);
        auto agent = release.agent();
        auto checked = agent->check();
        // The check succeeds in these cases, since it reads the manifest only; a wrong signature
        // or a changed file comes to light in the download.
        ASSERT_TRUE(checked.isOk() && checked.value()) << test.name;
        auto bytes = agent->downloadVerified(checked.value()->rid);
        ASSERT_FALSE(bytes.isOk()) << test.name;
        EXPECT_NE(bytes.error().message.find(test.expected), std::string::npos)
            << test.name << ": " << bytes.error().message;
        EXPECT_EQ(release.downloadFolders(), 0u) << test.name << ": nothing is left behind";
    }
}

// A genuine signature of another release must not pass for the one offered: an old release offered
// under a newer version would downgrade the game and reinstall itself at every start.
TEST(UpdateAgent, TheSignedCommentMustNameTheReleaseOffered)
{
    // The signatures here are genuine, made with the trusted key over the bytes served. Only the
    // signed comment and the offered version vary, so the refusal has to come from comparing the
    // two. In the first case the comment says 0.2.5 while the manifest says 0.2.6.
    struct Case {
        char const* name;
        std::string comment;
        char const* version;   // offered by the manifest
        char const* expected;
    } const cases[] = {
        { "an older release offered as newer", "lexorb 0.2.5 linux-x86_64 lexorb-0.2.5.run", "0.2.6", "is for version 0.2.5, not the 0.2.6 offered" },
        { "another game", "wordgame 0.2.5 linux-x86_64 lexorb-0.2.5.run", "0.2.5", "does not name a lexorb release" },
        { "another platform", "lexorb 0.2.5 windows-x86_64-nsis lexorb-0.2.5.run", "0.2.5", "for the platform windows-x86_64-nsis" },
        { "another file", "lexorb 0.2.5 linux-x86_64 lexorb-0.2.5-setup.exe", "0.2.5", "for the file lexorb-0.2.5-setup.exe" },
        { "minisign's own comment", "timestamp:1767225600\tfile:lexorb-0.2.5.run\thashed", "0.2.5", "does not name a lexorb release" },
        { "words after the file", "lexorb 0.2.5 linux-x86_64 lexorb-0.2.5.run extra", "0.2.5", "does not name a lexorb release" },
    };
    for (auto const& test : cases) {
        SignedRelease release;
        release.publish(release.installer, "trusted", std::nullopt, test.comment, test.version);
        auto agent = release.agent();
        auto checked = agent->check();
        ASSERT_TRUE(checked.isOk() && checked.value()) << test.name;
        auto refused = agent->downloadVerified(checked.value()->rid);
        ASSERT_FALSE(refused.isOk()) << test.name;
        EXPECT_NE(refused.error().message.find(test.expected), std::string::npos) << test.name << ": " << refused.error().message;
        EXPECT_EQ(release.downloadFolders(), 0u) << test.name;

        // Not offered again in this run; the next start checks afresh.
        auto again = agent->check();
        ASSERT_FALSE(again.isOk()) << test.name;
        EXPECT_NE(again.error().message.find("failed earlier and is tried again at the next start"), std::string::npos) << again.error().message;
        // A new agent does not know of the failure, so its check succeeds again although the same
        // release is still offered.
        EXPECT_TRUE(release.agent()->check().isOk()) << test.name;
    }
}

// Signed by the maker and named right, yet not an installer this program can run: refused before the
// hand-over, so the game never closes for a release that cannot replace it.
TEST(UpdateAgent, OnlyARunnableLinuxInstallerIsHandedOver)
{
    SignedRelease release;
    struct Case {
        char const* name;
        std::string bytes;
        char const* expected;
    } const cases[] = {
        { "a Windows setup program", "MZ\x90\0" + std::string(4096, 'w'), "does not start as a makeself installer does" },
        { "another version's installer", makeInstaller(release.folder, "lexorb 0.2.4"), "labelled \"lexorb 0.2.4\", not \"lexorb 0.2.5\"" },
        { "a link in the archive", makeInstaller(release.folder, "lexorb 0.2.5", [](std::string const& stage) {
              // The label and the start of the file are those of a good installer, so this release
              // can only be refused by looking at the entries in its archive.
              std::filesystem::create_symlink("/etc/passwd", stage + "/icon.png");
          }), "holds a link (./icon.png)" },
    };
    for (auto const& test : cases) {
        // Signed with the trusted key and the default comment for 0.2.5, so the signature and
        // comment checks pass and the refusal has to come from the installer itself.
        release.publish(test.bytes, "trusted");
        // Each case offers 0.2.5 again, and an agent that has seen this version fail does not
        // offer it a second time. One agent for all cases would stop at the check of the second.
        auto agent = release.agent();
        auto checked = agent->check();
        ASSERT_TRUE(checked.isOk() && checked.value()) << test.name;
        auto refused = agent->downloadVerified(checked.value()->rid);
        ASSERT_FALSE(refused.isOk()) << test.name;
        EXPECT_NE(refused.error().message.find(test.expected), std::string::npos) << test.name << ": " << refused.error().message;
        EXPECT_EQ(release.downloadFolders(), 0u) << test.name;
    }
}

TEST(UpdateAgent, BadManifestsEndTheCheckWithTheirCause)
{
    SignedRelease release;
    // The manifest that agents ask for. The cases overwrite it directly instead of going through
    // publish(), which could not write a broken one.
    std::string manifest = release.folder + "/releases/lexorb/windows.json";
    // The version "soon" stands in a manifest without an address or signature, and the expected
    // text shows that the version is judged first. The last case is 71680 spaces and two braces,
    // valid JSON of 71682 bytes, so it fails for its size alone.
    struct Case {
        std::string text;
        char const* expected;
    } const cases[] = {
        { "<html>not json</html>", "is unusable: the manifest is not JSON" },
        { R"({"version":"0.2.5","platforms":{"windows-x86_64":{"url":"https://x/y","signature":"eA=="}}})", R"(looked for "linux-x86_64")" },
        { R"({"version":"0.2.5","url":"http://plain/x","signature":"eA=="})", "not an https address" },
        { R"({"version":"soon"})", "not three dotted numbers" },
        { std::string(70 * 1024, ' ') + "{}", "larger than 65536 bytes" },
    };
    for (auto const& test : cases) {
        writeFile(manifest, test.text);
        auto checked = release.agent()->check();
        ASSERT_FALSE(checked.isOk()) << test.expected;
        EXPECT_NE(checked.error().message.find(test.expected), std::string::npos) << checked.error().message;
    }
}

TEST(UpdateAgent, ReleasesPublishedByTheScriptVerify)
{
    SignedRelease release;
    std::string linuxRun = release.folder + "/lexorb-0.2.5-linux-x86_64.run";
    std::string windowsSetup = release.folder + "/lexorb-0.2.5-setup.exe";
    // The same kind of installer that the agent tests accept, under the longer file name that the
    // script is given. The agent runs its full checks on it below.
    writeFile(linuxRun, makeInstaller(release.folder, "lexorb 0.2.5"));
    // Eight bytes are enough, because this release is signed and listed but not downloaded in the
    // test.
    writeFile(windowsSetup, "MZ setup");
    auto publish = [&](std::string const& installer) {
        // The notes stand in single quotes so that the shell passes the double quotes inside them
        // on unchanged. They have to survive the JSON of the manifest as well.
        std::string command = std::string(LEXORB_SOURCE_DIR) + "/scripts/sign-release --key " + release.folder + "/trusted.key --releases "
            + release.folder + "/releases --server " + release.fixture.url("") + " --version 0.2.5 --notes 'Say \"hi\"' " + installer
            + " > /dev/null";
        return std::system(command.c_str());
    };
    ASSERT_EQ(publish(linuxRun), 0);
    ASSERT_EQ(publish(windowsSetup), 0);   // the second platform keeps the first one's entry

    auto agent = release.agent();
    auto checked = agent->check();
    ASSERT_TRUE(checked.isOk() && checked.value()) << (checked ? "current" : checked.error().message);
    // The fixture's constructor had published other notes, so this text shows that the check read
    // the manifest the script wrote.
    EXPECT_EQ(checked.value()->body, "Say \"hi\"");
    // The raw manifest keeps the entries of all platforms, including those the agent does not use.
    // The download below still needs the Linux entry, so the second run of the script must have
    // added to the first.
    EXPECT_TRUE(checked.value()->rawJson.at("platforms").contains("windows-x86_64-nsis"));
    auto bytes = agent->downloadVerified(checked.value()->rid);
    ASSERT_TRUE(bytes.isOk()) << bytes.error().message;
    EXPECT_EQ(readFile(bytes.value()->file()), readFile(linuxRun));

    // Names and versions the script must not take.
    EXPECT_NE(std::system((std::string(LEXORB_SOURCE_DIR) + "/scripts/sign-release --key k --releases r --server https://s --version 0.2 "
                              + linuxRun + " 2> /dev/null").c_str()), 0);
    EXPECT_NE(std::system((std::string(LEXORB_SOURCE_DIR) + "/scripts/sign-release --key k --releases r --server http://s --version 0.2.5 "
                              + linuxRun + " 2> /dev/null").c_str()), 0);
}

// No server runs in this test, so the refusals have to come from the settings alone when the agent
// is created, not from a failed request later.
TEST(UpdateAgent, RefusesUnusableSettings)
{
    UpdateAgentSettings notAKey;
    notAKey.updates = { .endpoints = { "https://s/u.json" }, .publicKey = "bm90IGEga2V5", .installMode = InstallMode::Passive };
    UpdateAgentSettings plainEndpoint;
    plainEndpoint.updates = { .endpoints = { "http://s/u.json" }, .publicKey = "", .installMode = InstallMode::Passive };
    EXPECT_FALSE(UpdateAgent::create(notAKey).isOk());
    EXPECT_FALSE(UpdateAgent::create(plainEndpoint).isOk());
}

}
}

namespace lexorb::server::testing {
namespace {

// Work on real threads; the "user-interface thread" is the test's own, draining the queue.
class QueuedTaskRunner final : public TaskRunner {
public:
    // The work runs on a thread of its own, and what follows it is queued for the test's thread.
    // The thread is detached and uses `this`, so the runner has to outlive it; nothing here waits
    // for it.
    void run(std::function<void()> work, std::function<void()> then) override
    {
        std::thread([this, work = std::move(work), then = std::move(then)]() mutable {
            work();
            post(std::move(then));
        }).detach();
    }
    void post(std::function<void()> task) override
    {
        // Tasks are queued from worker threads while the test's thread takes them out, so both
        // sides hold this lock around the queue.
        std::lock_guard guard(m_lock);
        m_queue.push_back(std::move(task));
    }
    // Runs queued tasks until `done` holds (or 20 s pass).
    bool drainUntil(std::function<bool()> const& done)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before each task, so draining stops as soon as it holds and
        // tasks still queued stay for the next call.
        while (!done()) {
            std::function<void()> task;
            {
                // The lock covers only taking the task out. It has to be free while the task runs,
                // because a task may post another one and a std::mutex cannot be locked twice by
                // one thread.
                std::lock_guard guard(m_lock);
                if (!m_queue.empty()) {
                    task = std::move(m_queue.front());
                    m_queue.pop_front();
                }
            }
            if (task)
                task();
            else if (std::chrono::steady_clock::now() > until)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_queue;
};

// The service as the program runs it, on the bridge, against the release server.
struct ServiceFixture {
    SignedRelease release;
    std::shared_ptr<QueuedTaskRunner> tasks = std::make_shared<QueuedTaskRunner>();
    HostConfig config;
    std::unique_ptr<CommandBridge> bridge;
    // Declared after the release server, the task runner and the bridge, so it is destroyed before
    // them.
    UpdateService service;
    // Pairs of the channel id and the message sent on it, in the order they were delivered.
    std::vector<std::pair<int, nlohmann::json>> delivered;
    std::vector<std::size_t> installed;   // sizes of the releases handed to the installer
    int exits { 0 };
    // The callbacks read these two switches when they are called, not when they are made, so a
    // test may set them after construction.
    bool installedCopy { true };
    bool failHandOver { false };

    explicit ServiceFixture(std::optional<FailedUpdate> failedAtLastStart = std::nullopt)
    {
        auto built = HostConfig::build({ .makerSite = "https://tarnel.example", .gameServer = release.fixture.url(""),
            .updatePublicKey = base64OfFile(release.folder + "/trusted.pub") });
        EXPECT_TRUE(built.isOk());
        config = built.value();
        // The key is a fixed pattern of 16 bytes. Its value does not matter to the tests, since
        // invoke() reads it back from the bridge.
        bridge = std::make_unique<CommandBridge>(BridgeKey({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }), config.contentOrigin(),
            PermissionSet::mainWindow());
        // The service is given its settings and bridge first, then its host through attach(), and
        // both happen before a test sends a command.
        EXPECT_TRUE(service.initialise(config, *bridge).isOk());
        service.attach(UpdateHost {
            .tasks = tasks,
            .deliver = [this](int id, nlohmann::json const& message) { delivered.emplace_back(id, message); },
            .exit = [this] { ++exits; },
            .findInstallation = [this]() -> Result<Installation> {
                if (!installedCopy)
                    return Error { "lexorb was not installed by its installer (it runs from /build/lexorb), so it does not update itself" };
                // The version here is the one the check reports as current, and being below 0.2.5
                // it makes the published release an update.
                return Installation { "/home/ann/.local/lib/lexorb/lexorb", "/home/ann/.local", "0.2.4" };
            },
            .startInstaller = [this](Installation const&, ReleaseDownload& download) -> Result<Ok> {
                // Recorded before the switch below is looked at, so a hand-over that fails is
                // counted as well. A test relies on this to show that there was no second attempt.
                installed.push_back(download.size());
                if (failHandOver)
                    return Error { "cannot start the installer: out of luck" };
                return Ok {};
            },
            .failedAtLastStart = failedAtLastStart,
            .caFile = release.fixture.certificate,
        });
    }

    // Sends a command as the page would, as JSON with the bridge key from the page's address, and
    // runs queued tasks on this thread until the answer is there.
    CommandResult invoke(std::string const& command, nlohmann::json const& args = nlohmann::json::object())
    {
        nlohmann::json message = { { "key", bridge->key().text() }, { "cmd", command }, { "args", args } };
        std::optional<CommandResult> answer;
        bridge->receive(message.dump(), config.pageUri(), [&](CommandResult result) { answer.emplace(std::move(result)); });
        // When the answer came within receive(), the condition already holds and no task is run.
        // Otherwise the work finishes on another thread and its follow-up has to be run here, or
        // the answer would not arrive.
        EXPECT_TRUE(tasks->drainUntil([&] { return answer.has_value(); })) << command;
        return answer ? std::move(*answer) : CommandResult(Error { "no answer" });
    }
};

TEST(UpdateService, ChecksThenDownloadsWithProgressAndHandsOver)
{
    ServiceFixture fixture;
    auto checked = fixture.invoke("plugin:updater|check");
    ASSERT_TRUE(checked.isOk()) << checked.error().message;
    EXPECT_EQ(checked.value().at("version"), "0.2.5");
    EXPECT_EQ(checked.value().at("currentVersion"), "0.2.4");
    // The id ties the later download and install commands to this check.
    int rid = checked.value().at("rid");

    auto installed = fixture.invoke("plugin:updater|download_and_install", { { "rid", rid }, { "onEvent", 7 }, { "headers", nlohmann::json::object() } });
    ASSERT_TRUE(installed.isOk()) << installed.error().message;
    EXPECT_TRUE(installed.value().is_null());
    EXPECT_EQ(fixture.installed, std::vector<std::size_t> { fixture.release.installer.size() });
    // Draining stops at the answer, so the exit has to have been requested by the time the command
    // is answered.
    EXPECT_EQ(fixture.exits, 1);

    // Numbered messages on channel 7: Started, Progress adding up to the whole, Finished, the end.
    ASSERT_GE(fixture.delivered.size(), 4u);
    std::uint64_t received = 0;
    // The last two messages are Finished and the end, so i + 2 < size leaves them out of the sum.
    // With five messages, index 0 is Started, 1 and 2 are added up, and 3 and 4 are checked after
    // the loop.
    for (std::size_t i = 0; i < fixture.delivered.size(); ++i) {
        auto const& [id, message] = fixture.delivered[i];
        EXPECT_EQ(id, 7);
        EXPECT_EQ(message.at("index"), i);
        if (i == 0)
            EXPECT_EQ(message.at("message").at("event"), "Started");
        else if (i + 2 < fixture.delivered.size())
            received += message.at("message").at("data").at("chunkLength").get<std::uint64_t>();
    }
    EXPECT_EQ(fixture.delivered[0].second.at("message").at("data").at("contentLength"), fixture.release.installer.size());
    EXPECT_EQ(received, fixture.release.installer.size());
    EXPECT_EQ(fixture.delivered[fixture.delivered.size() - 2].second.at("message").at("event"), "Finished");
    EXPECT_EQ(fixture.delivered.back().second.at("end"), true);
}

TEST(UpdateService, NothingIsInstalledFromABadReleaseOrACopyThatCannotUpdate)
{
    {
        ServiceFixture fixture;
        std::string tampered = fixture.release.installer;
        // Changes one bit ten bytes before the end. The signature published below is made over the
        // unchanged installer, so the served file no longer matches it.
        tampered[tampered.size() - 10] ^= 1;
        fixture.release.publish(fixture.release.installer, "trusted", tampered);
        auto checked = fixture.invoke("plugin:updater|check");
        ASSERT_TRUE(checked.isOk()) << checked.error().message;
        auto installed = fixture.invoke("plugin:updater|download_and_install", { { "rid", checked.value().at("rid") }, { "onEvent", 3 } });
        ASSERT_FALSE(installed.isOk());
        EXPECT_NE(installed.error().message.find("failed its signature check"), std::string::npos) << installed.error().message;
        // The installer callback was not reached at all: it records a size even for a hand-over
        // that fails.
        EXPECT_TRUE(fixture.installed.empty());
        EXPECT_EQ(fixture.exits, 0);
        for (auto const& [id, message] : fixture.delivered)
            EXPECT_FALSE(message.contains("end")) << "a failed download does not end its channel as finished";

        // A missing id must come back as an error answer, not as an exception out of the bridge.
        auto noRid = fixture.invoke("plugin:updater|download_and_install", { { "onEvent", 3 } });
        ASSERT_FALSE(noRid.isOk());
        auto nothingDownloaded = fixture.invoke("plugin:updater|install", { { "rid", 1 } });
        ASSERT_FALSE(nothingDownloaded.isOk());
        EXPECT_NE(nothingDownloaded.error().message.find("download it first"), std::string::npos);
    }
    {
        ServiceFixture fixture;
        // Set after the service is attached, which works because the installation is looked up
        // when a command needs it. The refusal comes at the check, before there is anything to
        // download.
        fixture.installedCopy = false;
        auto checked = fixture.invoke("plugin:updater|check");
        ASSERT_FALSE(checked.isOk());
        EXPECT_NE(checked.error().message.find("not installed by its installer"), std::string::npos);
    }
}

TEST(UpdateService, AReleaseThatFailedIsNotTriedAgainInThisRun)
{
    {
        ServiceFixture fixture;
        // The release itself is good and passes its checks, so the failure comes from starting the
        // installer.
        fixture.failHandOver = true;
        auto checked = fixture.invoke("plugin:updater|check");
        ASSERT_TRUE(checked.isOk()) << checked.error().message;
        auto installed = fixture.invoke("plugin:updater|download_and_install", { { "rid", checked.value().at("rid") }, { "onEvent", 3 } });
        ASSERT_FALSE(installed.isOk());
        // The program stays open when the installer could not be started, so the player keeps a
        // running game.
        EXPECT_EQ(fixture.exits, 0);
        auto again = fixture.invoke("plugin:updater|check");
        ASSERT_FALSE(again.isOk());
        EXPECT_NE(again.error().message.find("0.2.5 failed earlier"), std::string::npos) << again.error().message;
        EXPECT_NE(again.error().message.find("out of luck"), std::string::npos) << again.error().message;
        // Uses the id of the first check, which was valid then. Refusing new checks is not enough,
        // since a page may still hold an old id.
        auto retried = fixture.invoke("plugin:updater|download_and_install", { { "rid", checked.value().at("rid") }, { "onEvent", 4 } });
        ASSERT_FALSE(retried.isOk());
        EXPECT_EQ(fixture.installed.size(), 1u) << "the release was not fetched and handed over a second time";
    }
    {
        // The copy that a failed hand-over started again: the release is not offered to it either.
        ServiceFixture fixture(FailedUpdate { "0.2.5", "its installer did not finish (status 1: no room left)" });
        auto checked = fixture.invoke("plugin:updater|check");
        ASSERT_FALSE(checked.isOk());
        EXPECT_NE(checked.error().message.find("its installer did not finish (status 1: no room left)"), std::string::npos)
            << checked.error().message;
        // The refusal is tied to the version: 0.2.3 failed, but 0.2.5 is on offer, so the check
        // goes through.
        ServiceFixture older(FailedUpdate { "0.2.3", "its installer did not finish" });
        EXPECT_TRUE(older.invoke("plugin:updater|check").isOk());
    }
}

// The failure handed over at the start serves two purposes: a notice for the page, given once, and
// a bar on offering that version, which stays.
TEST(UpdateService, AFailedHandOverIsReportedToThePageOnce)
{
    ServiceFixture fixture(FailedUpdate { "0.2.5", "its installer did not finish (status 1: no room left)" });
    auto first = fixture.invoke("plugin:updater|failed_update");
    ASSERT_TRUE(first.isOk()) << first.error().message;
    EXPECT_EQ(first.value(), (nlohmann::json { { "version", "0.2.5" }, { "reason", "its installer did not finish (status 1: no room left)" } }));
    // A page loaded again in the same run (the web engine recovering) does not say it a second time.
    auto second = fixture.invoke("plugin:updater|failed_update");
    ASSERT_TRUE(second.isOk());
    // Null means there is nothing to report, the same answer as in a run without an earlier
    // failure.
    EXPECT_TRUE(second.value().is_null());
    EXPECT_FALSE(fixture.invoke("plugin:updater|check").isOk()) << "the version is still refused after the report";

    ServiceFixture plain;
    auto nothing = plain.invoke("plugin:updater|failed_update");
    ASSERT_TRUE(nothing.isOk());
    EXPECT_TRUE(nothing.value().is_null());
}

TEST(UpdateService, DownloadThenInstallSeparately)
{
    ServiceFixture fixture;
    auto checked = fixture.invoke("plugin:updater|check");
    ASSERT_TRUE(checked.isOk()) << checked.error().message;
    auto downloaded = fixture.invoke("plugin:updater|download", { { "rid", checked.value().at("rid") } });
    ASSERT_TRUE(downloaded.isOk()) << downloaded.error().message;
    // A download alone must not start the installer; the release waits until an install command
    // names the same id.
    EXPECT_TRUE(fixture.installed.empty());
    auto installed = fixture.invoke("plugin:updater|install", { { "rid", checked.value().at("rid") } });
    ASSERT_TRUE(installed.isOk()) << installed.error().message;
    EXPECT_EQ(fixture.installed.size(), 1u);
    // One exit after both commands, the same result as when a single command downloads and
    // installs.
    EXPECT_EQ(fixture.exits, 1);
}

}
}
