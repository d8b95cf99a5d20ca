// contentpack: turns content files into C++ sources at build time.
//
//   contentpack puzzles <levels.json> <daily.json> <out.cpp>
//       the level and daily tables in their compact form (game/core/PackedPuzzleTable.h), behind
//       content::packedLevelTable() and packedDailyTable()
//   contentpack text <file> <symbol> <out.cpp>
//       a text file as `std::string_view lexorb::content::<symbol>()` (tests and benchmarks embed the
//       word list this way; the page fetches it instead)
//
// A malformed input stops the build with a message naming the row, never with a half-written table.
#include "game/core/PackedPuzzleTable.h"
#include "tools/common/FileIo.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace packed = lexorb::packed;
using lexorb::Direction;
using lexorb::tools::readFile;
using lexorb::tools::writeFileIfChanged;

bool isPlainWord(std::string const& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

// One table in the compact form of game/core/PackedPuzzleTable.h, checked row by row.
struct PackedRows {
    std::string text;
    std::vector<std::uint8_t> headers;
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint8_t> positions;
    int rowCount { 0 };
    int placementCount { 0 };

    std::vector<std::uint8_t> shape() const
    {
        std::vector<std::uint8_t> bytes = headers;
        bytes.insert(bytes.end(), lengths.begin(), lengths.end());
        bytes.insert(bytes.end(), positions.begin(), positions.end());
        return bytes;
    }
};

int wholeNumberIn(nlohmann::json const& value, int low, int high, std::string const& where, std::string const& what)
{
    auto number = value.get<long long>();
    if (number < low || number > high)
        throw std::runtime_error(where + ": " + what + " must be " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(number);
}

PackedRows packRows(std::string const& path)
{
    auto rows = nlohmann::json::parse(readFile(path));
    if (!rows.is_array())
        throw std::runtime_error(path + ": expected an array of puzzles");

    PackedRows packed;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        auto const& row = rows[index];
        auto where = path + " row " + std::to_string(index);
        if (!row.is_object() || !row.contains("l") || !row.contains("w") || !row.contains("b")
            || !row["l"].is_string() || !row["w"].is_array() || !row["b"].is_number_integer())
            throw std::runtime_error(where + ": expected {\"l\": text, \"w\": list, \"b\": number}");
        auto letters = row["l"].get<std::string>();
        if (!isPlainWord(letters) || letters.size() > packed::maxCount)
            throw std::runtime_error(where + ": letters must be 1 to " + std::to_string(packed::maxCount) + " of a to z");
        auto const& placements = row["w"];
        if (placements.empty() || placements.size() > packed::maxCount)
            throw std::runtime_error(where + ": a puzzle has 1 to " + std::to_string(packed::maxCount) + " placements");
        int bonus = wholeNumberIn(row["b"], 0, packed::maxBonus, where, "b");

        packed.text += letters;
        packed.headers.push_back(static_cast<std::uint8_t>(letters.size()));
        packed.headers.push_back(static_cast<std::uint8_t>(placements.size()));
        packed.headers.push_back(static_cast<std::uint8_t>(bonus & 0xff));
        packed.headers.push_back(static_cast<std::uint8_t>(bonus >> 8));
        for (auto const& placement : placements) {
            if (!placement.is_array() || placement.size() != 4 || !placement[0].is_string()
                || !placement[1].is_number_integer() || !placement[2].is_number_integer() || !placement[3].is_number_integer())
                throw std::runtime_error(where + ": a placement is [word, x, y, dir]");
            auto word = placement[0].get<std::string>();
            if (!isPlainWord(word) || word.size() > packed::maxCount)
                throw std::runtime_error(where + ": words must be 1 to " + std::to_string(packed::maxCount) + " of a to z");
            int x = wholeNumberIn(placement[1], 0, packed::maxCoordinate, where, "x");
            int y = wholeNumberIn(placement[2], 0, packed::maxCoordinate, where, "y");
            auto direction = placement[3].get<long long>();
            if (direction != 0 && direction != 1)
                throw std::runtime_error(where + ": a direction is 0 (across) or 1 (down)");
            packed.text += word;
            packed.lengths.push_back(static_cast<std::uint8_t>(word.size()));
            packed.positions.push_back(packed::positionByte(x, y, direction == 0 ? Direction::Across : Direction::Down));
            ++packed.placementCount;
        }
        ++packed.rowCount;
    }
    return packed;
}

void emitTable(std::ostringstream& out, std::string const& name, std::string const& path)
{
    PackedRows packed = packRows(path);
    std::vector<std::uint8_t> shape = packed.shape();
    // The text in lines of adjacent literals, so the source stays readable and no compiler limit on a
    // literal's length applies; the shape as numbers, 32 to a line.
    constexpr std::size_t textLine = 96;
    out << "constexpr char " << name << "Text[] =";
    for (std::size_t at = 0; at < packed.text.size(); at += textLine)
        out << "\n    \"" << packed.text.substr(at, textLine) << '"';
    if (packed.text.empty())
        out << " \"\"";
    out << ";\n\n";
    out << "constexpr std::uint8_t " << name << "Shape[] = {";
    for (std::size_t at = 0; at < shape.size(); ++at)
        out << (at % 32 == 0 ? "\n    " : " ") << static_cast<int>(shape[at]) << ',';
    if (shape.empty())
        out << " 0";   // an array cannot be empty; the count below leaves this byte out
    out << "\n};\n\n";
    out << "constexpr PackedPuzzleTable " << name << "Table { " << packed.rowCount << ", " << packed.placementCount
        << ", { " << name << "Text, sizeof " << name << "Text - 1 }, { " << name << "Shape, " << shape.size()
        << " } };\n\n";
}

std::string puzzleSource(std::string const& levelsPath, std::string const& dailyPath)
{
    std::ostringstream out;
    out << "// Generated by tools/contentpack from " << levelsPath << " and " << dailyPath << ". Do not edit.\n"
        << "#include \"game/core/ContentTables.h\"\n\n"
        << "namespace lexorb::content {\n\nnamespace {\n\n";
    emitTable(out, "level", levelsPath);
    emitTable(out, "daily", dailyPath);
    out << "}\n\n"
        << "PackedPuzzleTable packedLevelTable() { return levelTable; }\n"
        << "PackedPuzzleTable packedDailyTable() { return dailyTable; }\n\n"
        << "}\n";
    return out.str();
}

std::string textSource(std::string const& path, std::string const& symbol)
{
    std::string text = readFile(path);
    std::ostringstream out;
    out << "// Generated by tools/contentpack from " << path << ". Do not edit.\n"
        << "#include <string_view>\n\n"
        << "namespace lexorb::content {\n\n"
        << "namespace {\n\nconstexpr char bytes[] = {\n";
    // Bytes rather than a string literal: any content survives, and no compiler limit on literal
    // length applies.
    for (std::size_t at = 0; at < text.size(); ++at) {
        out << static_cast<int>(static_cast<unsigned char>(text[at])) << ',';
        if (at % 32 == 31)
            out << '\n';
    }
    out << "0 };\n\n}\n\n"
        << "std::string_view " << symbol << "() { return { bytes, sizeof bytes - 1 }; }\n\n"
        << "}\n";
    return out.str();
}

}

int main(int argc, char** argv)
{
    try {
        std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "puzzles" && argc == 5) {
            writeFileIfChanged(argv[4], puzzleSource(argv[2], argv[3]));
            return 0;
        }
        if (mode == "text" && argc == 5) {
            writeFileIfChanged(argv[4], textSource(argv[2], argv[3]));
            return 0;
        }
        std::cerr << "usage: contentpack puzzles <levels.json> <daily.json> <out.cpp>\n"
                     "       contentpack text <file> <symbol> <out.cpp>\n";
        return 2;
    } catch (std::exception const& error) {
        std::cerr << "contentpack: " << error.what() << '\n';
        return 1;
    }
}
