// The seasons document; see SeasonsFile.h.
#include "server/web/SeasonsFile.h"

#include "server/sync/JsonFields.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

namespace lexorb::server {

namespace {

bool isHexColour(std::string const& text)
{
    // The length is tested first, so neither text[0] nor substr(1) sees an empty string. "#7cc8f0"
    // passes with its 7 characters; the short form "#fff" does not.
    if (text.size() != 7 || text[0] != '#')
        return false;
    // The cast matters where char is signed: isxdigit is undefined for negative values, which
    // bytes of non-ASCII text would give.
    for (char c : text.substr(1))
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Unlike a season key's id part, a season id may start with a hyphen: the game checks only this.
bool isSeasonId(std::string const& id)
{
    return id.size() >= 2 && id.size() <= 24 && isWordOf(id, "abcdefghijklmnopqrstuvwxyz0123456789-", id.size());
}

std::string httpDate(std::filesystem::file_time_type modified)
{
    // The file clock may count from another epoch than the system clock, so the file's age is
    // carried over instead: a file changed 90 seconds ago becomes the system's now minus 90
    // seconds. HTTP dates hold whole seconds, hence the cast.
    auto system = std::chrono::time_point_cast<std::chrono::seconds>(
        modified - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm parts {};
    // gmtime_r fills the caller's own struct, where gmtime would share one buffer between threads.
    gmtime_r(&seconds, &parts);
    // With a four-digit year the date takes 29 characters and a terminator, which fit in 40.
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

}

// Checks run in order and the first failure is the one reported. Each condition tests presence,
// then type, then value; the order must stay, since reading the end iterator is undefined and get
// throws on a wrong type.
Result<Ok> validSeasonsFile(nlohmann::json const& document)
{
    if (!document.is_object())
        return Error { "the document is not a JSON object" };
    auto version = document.find("v");
    // The number 1 however it is written (1, 1.0, 1e0), as the page reads it.
    if (version == document.end() || !version->is_number() || version->get<double>() != 1)
        return Error { "v must be 1" };
    auto updated = document.find("updated");
    if (updated == document.end() || !updated->is_string() || !isDayKey(updated->get<std::string>()))
        return Error { "updated must be a date YYYY-MM-DD" };
    auto seasons = document.find("seasons");
    if (seasons == document.end() || !seasons->is_array())
        return Error { "seasons must be a list" };
    // An empty list passes, as the loop then has nothing to refuse. Messages count seasons from 1.
    for (std::size_t i = 0; i < seasons->size(); ++i) {
        auto const& season = (*seasons)[i];
        std::string where = "season " + std::to_string(i + 1);
        if (!season.is_object())
            return Error { where + " is not an object" };
        auto id = season.find("id");
        if (id == season.end() || !id->is_string() || !isSeasonId(id->get_ref<std::string const&>()))
            return Error { where + ": id must be 2 to 24 characters of a-z, 0-9 and -" };
        auto name = season.find("name");
        if (name == season.end() || !name->is_string())
            return Error { where + ": name must be a text" };
        auto palette = season.find("palette");
        if (palette == season.end() || !palette->is_object())
            return Error { where + ": palette must be an object" };
        auto base = palette->find("base");
        if (base == palette->end() || !base->is_string() || !isHexColour(base->get<std::string>()))
            return Error { where + ": palette.base must be # and six hexadecimal digits" };
    }
    return Ok {};
}

Result<std::unique_ptr<SeasonsFile>> SeasonsFile::load(std::filesystem::path const& path)
{
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<SeasonsFile> file(new SeasonsFile(path));
    auto document = file->read();
    if (!document)
        return document.error();
    file->m_document = std::move(document).value();
    std::error_code error;
    // On failure this yields the smallest file time, so the next successful look in current() sees
    // a difference and reads the file again.
    file->m_modified = std::filesystem::last_write_time(path, error);
    file->m_lastLook = std::chrono::steady_clock::now();
    return file;
}

Result<std::shared_ptr<SeasonsDocument const>> SeasonsFile::read() const
{
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return Error { "cannot read the seasons file " + m_path.string() + ": " + std::strerror(errno) };
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto document = documentOf(bytes.str(), "the seasons file " + m_path.string());
    if (!document)
        return document.error();
    std::error_code error;
    auto modified = std::filesystem::last_write_time(m_path, error);
    // documentOf returns a const document, so the date is set on a copy. The copy shares the text
    // through its pointer; when the time cannot be read the date stays empty.
    auto dated = std::make_shared<SeasonsDocument>(*document.value());
    dated->lastModified = error ? std::string() : httpDate(modified);
    return std::shared_ptr<SeasonsDocument const>(std::move(dated));
}

Result<std::shared_ptr<SeasonsDocument const>> SeasonsFile::documentOf(std::string text, std::string const& what)
{
    auto parsed = parseBoundedJson(text, 32);
    if (!parsed)
        return Error { what + " is not JSON" };
    if (auto valid = validSeasonsFile(*parsed); !valid)
        return Error { what + " is not valid: " + valid.error().message };
    auto document = std::make_shared<SeasonsDocument>();
    // The tag must be taken before the text is moved away on the next line. It hashes the exact
    // bytes, so even a change of spacing normally gives a new tag. std::hash promises equal
    // results only within one run of the program.
    document->etag = "\"" + std::to_string(std::hash<std::string> {}(text)) + "\"";
    document->bytes = std::make_shared<std::string const>(std::move(text));
    return std::shared_ptr<SeasonsDocument const>(std::move(document));
}

Result<std::unique_ptr<SeasonsFile>> SeasonsFile::fixed(std::string text)
{
    auto document = documentOf(std::move(text), "the built-in seasons document");
    if (!document)
        return document.error();
    // The empty path marks a document without a file: current() returns it before looking at the
    // disk.
    std::unique_ptr<SeasonsFile> file(new SeasonsFile({}));
    file->m_document = std::move(document).value();
    return file;
}

std::shared_ptr<SeasonsDocument const> SeasonsFile::current()
{
    // Held through a reread as well, so other callers wait for its outcome. A caller's shared
    // pointer keeps an older document alive after it is replaced here.
    std::lock_guard lock(m_mutex);
    if (m_path.empty())
        return m_document;
    auto now = std::chrono::steady_clock::now();
    // A call 0.4 seconds after the last look gets the held document without touching the disk. The
    // steady clock keeps this pause independent of changes to the system time.
    if (now - m_lastLook < std::chrono::seconds(1))
        return m_document;
    m_lastLook = now;
    std::error_code error;
    auto modified = std::filesystem::last_write_time(m_path, error);
    // Any different time counts as a change, an older one too, as when a backup is put back. A
    // file that has vanished leaves the held document in force.
    if (error || modified == m_modified)
        return m_document;
    // Stored before the read and whatever its result, so an invalid file is reported once, not
    // every second, and is tried again only when its time changes.
    m_modified = modified;
    auto document = read();
    if (document)
        m_document = std::move(document).value();
    else
        std::cerr << "lexorb-server: keeping the previous seasons document: " << document.error().message << std::endl;
    return m_document;
}

}
