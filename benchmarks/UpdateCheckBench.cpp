// The desktop host's update check against the game server on this machine, over TLS: the manifest
// fetched on a fresh connection, read, compared and kept as a pending update, as once per start.
#include "host/update/UpdateAgent.h"
#include "tests/server/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace lexorb;
using lexorb::server::testing::ServerProcess;
using lexorb::server::testing::TempFolder;

// Times UpdateAgent::check() against a real server process started from a temporary folder. The
// order of setup matters: certificate and signing key first, then the page, then the server, and
// the manifest only when the port is known. The agent is created last, and a failed setup step or
// check ends the benchmark with an error instead of a time.
void writeFile(std::filesystem::path const& path, std::string const& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string base64OfFile(std::string const& path)
{
    std::string out;
    FILE* pipe = popen(("base64 -w0 " + path).c_str(), "r");
    // c is an int so that EOF stays distinct from a 0xFF byte. If popen failed, the loop does not
    // run and the result is empty.
    for (int c; pipe && (c = fgetc(pipe)) != EOF;)
        out += static_cast<char>(c);
    if (pipe)
        pclose(pipe);
    return out;
}

constexpr std::string_view linuxKeys[] = { "linux-x86_64" };

void checkRoundTrip(benchmark::State& state)
{
    TempFolder folder;
    std::string const root = folder.path();
    std::string const certificate = root + "/certificate.pem";
    if (std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout "
                        + root + "/key.pem -out " + certificate + " > /dev/null 2>&1")
                        .c_str())
        != 0
        || std::system(("minisign -G -W -p " + root + "/release.pub -s " + root + "/release.key > /dev/null 2>&1").c_str()) != 0) {
        state.SkipWithError("openssl or minisign failed");
        return;
    }
    writeFile(root + "/page/index.html", "<!doctype html><title>lexorb</title>");
    writeFile(root + "/page/sw.js", "");
    std::filesystem::create_directories(root + "/releases/lexorb");   // the manifest names the server's port: written once it runs
    ServerProcess server({ "--data", root + "/data", "--page", root + "/page", "--releases", root + "/releases", "--access-log", "off",
        "--tls-cert", certificate, "--tls-key", root + "/key.pem" });
    std::string const origin = "https://127.0.0.1:" + std::to_string(server.port());
    // Version 0.2.5 is above the running 0.2.4, so each check has an update to offer. Only the
    // manifest is written, not the package its url names.
    writeFile(root + "/releases/lexorb/windows.json",
        R"({"version":"0.2.5","notes":"Faster.","pub_date":"2026-12-16T10:00:00Z","platforms":{"linux-x86_64":{"url":")" + origin
            + R"(/updates/lexorb/lexorb-0.2.5-linux-x86_64.run","signature":"c2ln"}}})");

    UpdateAgentSettings settings;
    settings.updates = { .endpoints = { origin + "/updates/lexorb/windows.json" }, .publicKey = base64OfFile(root + "/release.pub"),
        .installMode = InstallMode::Passive };
    settings.runningVersion = "0.2.4";
    settings.platformKeys = linuxKeys;
    // The certificate is self-signed, so it serves as its own authority here.
    settings.caFile = certificate;
    auto agent = UpdateAgent::create(settings);
    if (!agent) {
        state.SkipWithError(agent.error().message.c_str());
        return;
    }
    for (auto _ : state) {
        auto checked = agent.value()->check();
        // Two outcomes stop the run: the check itself failed, or it succeeded but found no update.
        if (!checked || !checked.value()) {
            state.SkipWithError(checked ? "no update offered" : checked.error().message.c_str());
            break;
        }
    }
}
// The server works in another process, whose time this thread's CPU clock would miss, so wall time
// is used.
BENCHMARK(checkRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}
