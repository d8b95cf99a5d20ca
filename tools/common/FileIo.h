// Whole-file reads and writes for the build-time tools. Failures throw: a tool stops the build with
// the message rather than leave a half-written source behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace lexorb::tools {

inline std::string readFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Through a temporary file and a rename, so a reader never sees half a file.
inline void writeFile(std::filesystem::path const& path, std::string const& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

// Leaves an unchanged file alone: rewriting it would make the build recompile what includes it.
inline void writeFileIfChanged(std::filesystem::path const& path, std::string const& bytes)
{
    if (std::filesystem::exists(path) && readFile(path) == bytes)
        return;
    writeFile(path, bytes);
}

}
