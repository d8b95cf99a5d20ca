// ContentServer: answers a request of the content origin from a ContentTable. Every path gets an
// answer with status 200: the file it names, or the page. Each entry is decompressed once and then
// served from memory; `decodeAll` does that ahead of the first request, from any thread.
#pragma once

#include "base/Result.h"
#include "host/ContentTable.h"

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexorb {

struct ContentResponse {
    std::string key;                   // the entry served
    int status { 200 };
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;   // besides the content type
    std::shared_ptr<std::string const> body;   // shared with the server's decoded copy

    std::string_view text() const { return body ? std::string_view(*body) : std::string_view(); }

    std::string const* header(std::string_view name) const
    {
        for (auto const& [headerName, value] : headers)
            if (headerName == name)
                return &value;
        return nullptr;
    }
};

class ContentServer {
public:
    // `origin` goes into Access-Control-Allow-Origin; `policy` is the Content-Security-Policy of pages.
    ContentServer(std::span<ContentEntry const> table, std::string origin, std::string policy);

    // `target` is the request's path, with or without query and fragment. Fails only when an entry
    // does not decompress to its recorded size, which a table built by hostpack never does.
    Result<ContentResponse> serve(std::string_view target) const;

    // Decompresses every entry not yet decompressed. Safe beside `serve` on another thread: a request
    // for an entry being decoded waits for it instead of decoding it twice.
    void decodeAll() const;

private:
    // One per table entry; copies of a server share them.
    struct Decoded {
        std::once_flag once;
        std::shared_ptr<std::string const> bytes;   // null when the entry is damaged
    };

    ContentEntry const* find(std::string_view key) const;
    std::shared_ptr<std::string const> decoded(ContentEntry const&) const;

    std::span<ContentEntry const> m_table;
    std::string m_origin;
    std::string m_policy;
    std::shared_ptr<Decoded[]> m_decoded;
};

}
