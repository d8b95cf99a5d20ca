// TableWriter: the shipped table format; see TableWriter.h.
#include "TableWriter.h"

#include <fstream>

std::string renderRow(PuzzleDef const& row)
{
    // Words are plain a-z, so no JSON escaping is ever needed.
    std::string out = "{\"l\": \"" + row.l + "\", \"w\": [";
    for (std::size_t i = 0; i < row.w.size(); ++i) {
        Placement const& p = row.w[i];
        if (i)
            out += ", ";
        // The direction is written as the enum's number, 0 for across and 1 for down in the given
        // rows, so reordering Direction would change the files.
        out += "[\"" + p.word + "\", " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", "
            + std::to_string(static_cast<int>(p.dir)) + "]";
    }
    out += "], \"b\": " + std::to_string(row.b) + "}";
    return out;
}

std::string renderTable(std::vector<PuzzleDef> const& rows)
{
    std::string out = "[\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The separator goes before each row but the first, which leaves no trailing comma.
        if (i)
            out += ",\n";
        out += renderRow(rows[i]);
    }
    out += "\n]\n";
    return out;
}

bool writeTable(std::filesystem::path const& file, std::vector<PuzzleDef> const& rows, std::string& error)
{
    std::string const text = renderTable(rows);
    // Binary mode keeps "\n" as one byte on every platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Flushing here brings out errors in buffered data before success is reported.
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}
