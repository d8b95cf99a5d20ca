// Release files on disk; see ReleaseFolder.h.
#include "server/web/ReleaseFolder.h"

#include "server/sync/JsonFields.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lexorb::server {

namespace {

bool isPlainName(std::string_view name)
{
    // Refusing a leading dot also rules out "." and "..", so a name cannot step up a folder. The
    // empty test must come before front().
    if (name.empty() || name.size() > 128 || name.front() == '.')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

}

// The root is resolved once, links included, because locate compares it with fully resolved paths.
// The weak form accepts a folder that does not exist yet; on an error the path is kept as given.
ReleaseFolder::ReleaseFolder(std::filesystem::path root)
{
    std::error_code error;
    m_root = std::filesystem::weakly_canonical(root, error);
    if (error)
        m_root = std::move(root);
}

std::optional<std::filesystem::path> ReleaseFolder::locate(std::string_view game, std::string_view name) const
{
    // Checked before joining, since an absolute right-hand side would replace the root in the `/`
    // operator.
    if (!isLowerId(game, 32) || !isPlainName(name))
        return std::nullopt;
    std::error_code error;
    // Resolves every link and fails when the target is missing, so the test below sees the real
    // location.
    auto path = std::filesystem::canonical(m_root / game / name, error);
    if (error || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    // A link inside the folder may point at another release (latest -> 0.2.5), never outside it.
    auto [rootEnd, pathAt] = std::mismatch(m_root.begin(), m_root.end(), path.begin(), path.end());
    // The paths are compared by component, not by character: with root /srv/rel,
    // /srv/release/a.zip stops at "rel" against "release" and is refused. Reaching the root's end
    // means all of its components matched.
    if (rootEnd != m_root.end())
        return std::nullopt;
    return path;
}

std::string_view ReleaseFolder::contentType(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> types { {
        { ".json", "application/json" },
        { ".exe", "application/vnd.microsoft.portable-executable" },
        { ".msi", "application/x-msi" },
        { ".zip", "application/zip" },
        { ".gz", "application/gzip" },
        { ".sig", "text/plain; charset=utf-8" },
        { ".minisig", "text/plain; charset=utf-8" },
    } };
    // The match is case-sensitive and needs something before the extension: "app.tar.gz" is gzip,
    // while "A.ZIP" and a bare ".zip" get the default.
    for (auto const& [extension, type] : types)
        if (name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension)
            return type;
    return "application/octet-stream";
}

}
