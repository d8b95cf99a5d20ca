// ContentTable: the page's files, each Brotli-compressed into the executable at build time
// (tools/hostpack). A constant: nothing is read from disk and no start-up work is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lexorb {

struct ContentEntry {
    std::string_view key;                 // the file's path from the content root, beginning with "/"
    std::span<std::uint8_t const> data;   // the file's bytes, Brotli-compressed
    std::size_t servedSize { 0 };         // the file's own size: what `data` decompresses to
};

class ContentTable {
public:
    // The generated table, sorted by key; lives for the whole run.
    static std::span<ContentEntry const> entries();
};

}
