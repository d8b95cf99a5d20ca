// ShellUrlLauncher: opens an address with the system shell's "open" action, which hands it to the
// default browser (or mail and phone handlers).
#pragma once

#include "host/UrlLauncher.h"

namespace lexorb {

class ShellUrlLauncher final : public UrlLauncher {
public:
    Result<Ok> launch(std::string const& url) override;
};

}
