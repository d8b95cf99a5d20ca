// ReleaseFolder: the update manifests and release files, served from a folder the operator fills:
// <folder>/<game>/<platform>.json and the files they name, at /updates/<game>/<file>. Only names of
// a plain shape are looked up, and only files that really lie inside the folder are served.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lexorb::server {

class ReleaseFolder {
public:
    explicit ReleaseFolder(std::filesystem::path root);

    // The file for /updates/<game>/<name>, or none: a game or name off its shape (a slash, a leading
    // dot, any character outside A-Z a-z 0-9 . _ -), no such regular file, or a link leading out of
    // the folder.
    std::optional<std::filesystem::path> locate(std::string_view game, std::string_view name) const;

    // By the file's extension; manifests are JSON.
    static std::string_view contentType(std::string_view name);

private:
    std::filesystem::path m_root;   // canonical
};

}
