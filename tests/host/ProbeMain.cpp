// lexorb_probe: the desktop program with a scripted test probe and a URL launcher that only records.
//   LEXORB_PROBE_STEPS=<steps.json> lexorb_probe
// With LEXORB_PROBE_PROXY=http://HOST:PORT, LEXORB_PROBE_CERTIFICATE=<pem> and
// LEXORB_PROBE_CERTIFICATE_HOST=<name>, its web view goes through that proxy and accepts that
// certificate for that host name: a test's game server stands in for the maker's.
// Test builds only; the shipped program is src/main/main.cpp.
#include "host/gtk/DesktopHost.h"
#include "tests/host/ScriptedProbe.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

namespace {

class RecordingLauncher final : public lexorb::UrlLauncher {
public:
    lexorb::Result<lexorb::Ok> launch(std::string const& url) override
    {
        lexorb::test::ScriptedProbe::report({ { "opened", url } });
        return lexorb::Ok {};
    }
};

}

int main()
{
    char const* stepsPath = std::getenv("LEXORB_PROBE_STEPS");
    nlohmann::json steps = nlohmann::json::array();
    if (stepsPath) {
        std::ifstream in(stepsPath);
        steps = nlohmann::json::parse(in, nullptr, false);
        if (steps.is_discarded()) {
            std::cerr << "lexorb_probe: " << stepsPath << " is not JSON\n";
            return 2;
        }
    }
    std::optional<lexorb::ProbeNetwork> network;
    char const* proxy = std::getenv("LEXORB_PROBE_PROXY");
    char const* certificate = std::getenv("LEXORB_PROBE_CERTIFICATE");
    char const* certificateHost = std::getenv("LEXORB_PROBE_CERTIFICATE_HOST");
    if (proxy && certificate && certificateHost)
        network = lexorb::ProbeNetwork { proxy, certificate, certificateHost };
    RecordingLauncher launcher;
    lexorb::test::ScriptedProbe probe(std::move(steps), std::move(network));
    return lexorb::DesktopHost::run(launcher, &probe);
}
