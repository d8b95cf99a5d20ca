// GioUrlLauncher: opens an address with the desktop's default handler through GIO, which starts the
// handler with the address as one argument (no shell).
#pragma once

#include "host/UrlLauncher.h"

namespace lexorb {

class GioUrlLauncher final : public UrlLauncher {
public:
    Result<Ok> launch(std::string const& url) override;
};

}
