// UpdateManifest: what the game server says about the newest release — its version, notes and date,
// and for each platform where its installer is and the installer's signature. A manifest may instead
// carry one `url` and `signature` at its top level, serving every platform.
#pragma once

#include "base/Result.h"
#include "base/VersionOrder.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

struct ReleaseEntry {
    std::string url;         // https
    std::string signature;   // base64 of the minisign signature text of the download
    std::string platform;    // the key it was found under; empty for the top-level pair, which serves all
    bool operator==(ReleaseEntry const&) const = default;
};

struct UpdateManifest {
    std::string version;
    SemanticVersion semanticVersion {};
    std::optional<std::string> notes;
    std::optional<std::string> pubDate;
    nlohmann::json raw;
};

// More than this is not a manifest: the download stops there.
inline constexpr std::size_t manifestSizeLimit = 64 * 1024;

// The platform keys this build looks for, in order: the Linux build's one key, or on Windows the
// installer kind's key before the plain platform key.
std::span<std::string_view const> platformKeys();

Result<UpdateManifest> updateManifestFromText(std::string_view);

// The release for this build: the first of `keys` under `platforms`, else the top-level pair. The
// error names every key looked for, or the field that is missing or not https.
Result<ReleaseEntry> releaseEntry(UpdateManifest const&, std::span<std::string_view const> keys);

}
