// OpenerService: the URL opener. Opens http, https, mailto and tel addresses with the system's
// default handler, through `plugin:opener|open_url` and the click rule it puts into every page.
#pragma once

#include "host/HostService.h"
#include "host/UrlLauncher.h"

#include <string>
#include <string_view>

namespace lexorb {

class OpenerService final : public HostService {
public:
    explicit OpenerService(UrlLauncher& launcher) : m_launcher(launcher) { }

    std::string_view name() const override { return "opener"; }
    Result<Ok> initialise(HostConfig const&, CommandBridge&) override;
    // The click rule.
    std::vector<std::string_view> pageScripts() const override { return { "opener" }; }

    // The four allowed patterns "http://*", "https://*", "mailto:*", "tel:*"; well-formed UTF-8 with
    // no Unicode control, format or separator character anywhere; no mailto attachment fields. The
    // address reaches another program.
    static Result<Ok> allows(std::string_view url);

    // Above this length an address is refused; links of the game are far shorter.
    static constexpr std::size_t maxUrlBytes = 8192;

    Result<Ok> openUrl(std::string const& url);

private:
    UrlLauncher& m_launcher;
};

}
