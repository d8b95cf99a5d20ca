// TableWriter: turns puzzle rows into the table files the game ships — a JSON array with one row
// per line, keys and spacing always the same, so that a rerun reproduces the file byte for byte.
#pragma once

#include "Placement.h"

#include <filesystem>
#include <string>
#include <vector>

// {"l": "top", "w": [["top", 0, 2, 0], ...], "b": 0}
std::string renderRow(PuzzleDef const& row);

// "[\n" + rows joined by ",\n" + "\n]\n"
std::string renderTable(std::vector<PuzzleDef> const& rows);

[[nodiscard]] bool writeTable(
    std::filesystem::path const& file, std::vector<PuzzleDef> const& rows, std::string& error);
