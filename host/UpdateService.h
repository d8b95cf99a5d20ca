// UpdateService: the signed update service. For now it holds its settings and answers its four
// commands with an error, so the page's check ends in "error: …" and the running version stays.
#pragma once

#include "host/HostService.h"
#include "host/UpdateSettings.h"

namespace lexorb {

class UpdateService final : public HostService {
public:
    std::string_view name() const override { return "updater"; }
    Result<Ok> initialise(HostConfig const&, CommandBridge&) override;

    UpdateSettings const& settings() const { return m_settings; }

private:
    UpdateSettings m_settings;
};

}
