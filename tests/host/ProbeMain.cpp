// lexorb_probe: the desktop program with a scripted test probe and a URL launcher that only records.
//   LEXORB_PROBE_STEPS=<steps.json> lexorb_probe
// With LEXORB_PROBE_PROXY=http://HOST:PORT, LEXORB_PROBE_CERTIFICATE=<pem> and
// LEXORB_PROBE_CERTIFICATE_HOST=<name>, its web view goes through that proxy and accepts that
// certificate for that host name: a test's game server stands in for the maker's.
// Test builds only; the shipped program is src/main/main.cpp.
//
// For trying an update against a test server, these replace what the program is built with:
//   LEXORB_PROBE_UPDATE_PUBKEY   the update key (base64 of the minisign public-key text)
//   LEXORB_PROBE_CA_FILE         a PEM file of authorities the update service trusts instead of the system's
//   LEXORB_PROBE_CONNECT_TO      "host:port:other-host:other-port": where the update service's connections go
//   LEXORB_PROBE_UPDATE_DEADLINE_MS  the whole release download's deadline, in milliseconds
//   LEXORB_PROBE_REPORT          a file the report lines are appended to instead of the standard output
// "%VERSION%" in the steps and report paths is replaced by the probe's version, so that the program an
// update restarts (with the same environment) follows steps of its own and reports apart.
// lexorb_probe_next is the same probe built as the next version, for the release an update installs.
#include "host/gtk/DesktopHost.h"
#include "lexorb/Version.h"
#include "tests/host/ScriptedProbe.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace {

#ifdef LEXORB_PROBE_VERSION
constexpr char const* probeVersion = LEXORB_PROBE_VERSION;
#else
constexpr char const* probeVersion = lexorb::gameVersion;
#endif

class RecordingLauncher final : public lexorb::UrlLauncher {
public:
    lexorb::Result<lexorb::Ok> launch(std::string const& url) override
    {
        lexorb::test::ScriptedProbe::report({ { "opened", url } });
        return lexorb::Ok {};
    }
};

std::string environment(char const* name)
{
    char const* value = std::getenv(name);
    return value ? value : "";
}

std::string withVersion(std::string path)
{
    for (auto at = path.find("%VERSION%"); at != std::string::npos; at = path.find("%VERSION%"))
        path.replace(at, 9, probeVersion);
    return path;
}

}

int main()
{
    std::string reportPath = withVersion(environment("LEXORB_PROBE_REPORT"));
    if (!reportPath.empty() && !std::freopen(reportPath.c_str(), "a", stdout)) {
        std::cerr << "lexorb_probe: cannot write " << reportPath << "\n";
        return 2;
    }
    std::string stepsPath = withVersion(environment("LEXORB_PROBE_STEPS"));
    nlohmann::json steps = nlohmann::json::array();
    if (!stepsPath.empty()) {
        std::ifstream in(stepsPath);
        steps = nlohmann::json::parse(in, nullptr, false);
        if (steps.is_discarded()) {
            std::cerr << "lexorb_probe: " << stepsPath << " is not JSON\n";
            return 2;
        }
    }
    lexorb::ProbeSettings settings;
    settings.version = probeVersion;
    if (std::string key = environment("LEXORB_PROBE_UPDATE_PUBKEY"); !key.empty())
        settings.updatePublicKey = key;
    settings.updateCaFile = environment("LEXORB_PROBE_CA_FILE");
    settings.updateConnectTo = environment("LEXORB_PROBE_CONNECT_TO");
    if (std::string deadline = environment("LEXORB_PROBE_UPDATE_DEADLINE_MS"); !deadline.empty())
        settings.updateDeadline = std::chrono::milliseconds(std::atoll(deadline.c_str()));
    std::string proxy = environment("LEXORB_PROBE_PROXY");
    std::string certificate = environment("LEXORB_PROBE_CERTIFICATE");
    std::string certificateHost = environment("LEXORB_PROBE_CERTIFICATE_HOST");
    if (!proxy.empty() && !certificate.empty() && !certificateHost.empty())
        settings.network = lexorb::ProbeNetwork { proxy, certificate, certificateHost };
    if (!reportPath.empty())
        lexorb::test::ScriptedProbe::report({ { "started", getpid() }, { "version", probeVersion } });

    RecordingLauncher launcher;
    lexorb::test::ScriptedProbe probe(std::move(steps), std::move(settings));
    return lexorb::DesktopHost::run(launcher, &probe);
}
