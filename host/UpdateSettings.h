// UpdateSettings: what the update service is configured with: where the manifest is, the key every
// release must be signed with, and how a Windows installer is run.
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
