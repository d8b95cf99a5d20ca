// SeasonsFile: the seasons document the server hands out at /seasons.json, from a file the operator
// keeps or, without one, the game's own calendar. The file is checked by the rules the game applies to it, so a document the game would throw
// away is refused here, where the operator sees why. An edited file is picked up while the server runs.
#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace lexorb::server {

// The game's rules: an object, `v` exactly 1, `seasons` a list, each season with an `id` of 2 to 24
// characters of a-z, 0-9 and -, a text `name`, and a `palette` whose `base` is # and six hex digits.
// One bad season rejects the whole document. The server also wants `updated` as a date YYYY-MM-DD:
// the game adopts a document only when its `updated` is later than the one it has.
Result<Ok> validSeasonsFile(nlohmann::json const& document);

struct SeasonsDocument {
    std::shared_ptr<std::string const> bytes;
    std::string etag;
    std::string lastModified;   // HTTP date of the file's change
};

class SeasonsFile {
public:
    // The file must exist and be valid at start.
    [[nodiscard]] static Result<std::unique_ptr<SeasonsFile>> load(std::filesystem::path const& path);
    // A document given whole (the game's own calendar, when the operator names no file), checked by
    // the same rules; it never changes.
    [[nodiscard]] static Result<std::unique_ptr<SeasonsFile>> fixed(std::string text);

    // The document in force. The file is looked at again at most once a second; a changed file that
    // is not valid is reported on stderr and the previous document stays.
    std::shared_ptr<SeasonsDocument const> current();

private:
    explicit SeasonsFile(std::filesystem::path path) : m_path(std::move(path)) { }
    Result<std::shared_ptr<SeasonsDocument const>> read() const;
    static Result<std::shared_ptr<SeasonsDocument const>> documentOf(std::string text, std::string const& what);

    std::filesystem::path m_path;
    std::mutex m_mutex;
    std::shared_ptr<SeasonsDocument const> m_document;
    std::filesystem::file_time_type m_modified {};
    std::chrono::steady_clock::time_point m_lastLook {};
};

}
