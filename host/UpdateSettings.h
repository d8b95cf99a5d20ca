// UpdateSettings: what the update service is configured with. Only held for now: nothing checks,
// downloads or installs yet.
#pragma once

#include <string>
#include <vector>

namespace lexorb {

enum class InstallMode { BasicInterface, Quiet, Passive };

struct UpdateSettings {
    std::vector<std::string> endpoints;   // exactly one https URL, without placeholders
    std::string publicKey;                // base64 of the two-line minisign public-key text
    InstallMode installMode { InstallMode::Passive };

    bool operator==(UpdateSettings const&) const = default;
};

}
