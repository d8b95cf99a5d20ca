// Serving the content table; see ContentServer.h.
#include "host/ContentServer.h"

#include "base/ContentPaths.h"

#include <brotli/decode.h>

namespace lexorb {

// Answers content requests from compressed entries: serve resolves the target to a key, finds its
// entry and takes the body from that entry's slot, which serve or decodeAll fills, whichever comes
// first. Slots are matched to entries by position and the table is only viewed, not owned. It must
// therefore stay in place and unchanged while a server or a copy of one is in use.
ContentServer::ContentServer(std::span<ContentEntry const> table, std::string origin, std::string policy)
    : m_table(table)
    , m_origin(std::move(origin))
    , m_policy(std::move(policy))
    , m_decoded(new Decoded[table.size()])
{
}

std::shared_ptr<std::string const> ContentServer::decoded(ContentEntry const& entry) const
{
    // The index is the entry's offset within m_table, so callers must pass a reference into the
    // table; a copied entry would index outside the slots.
    auto& slot = m_decoded[static_cast<std::size_t>(&entry - m_table.data())];
    std::call_once(slot.once, [&] {
        auto bytes = std::make_shared<std::string>(entry.servedSize, '\0');
        std::size_t size = bytes->size();
        auto result = BrotliDecoderDecompress(entry.data.size(), entry.data.data(), &size, reinterpret_cast<std::uint8_t*>(bytes->data()));
        // The decoder has replaced size, first the buffer's capacity, with the bytes written: 90
        // where 100 were recorded leaves the slot null, and call_once does not try again.
        if (result == BROTLI_DECODER_RESULT_SUCCESS && size == entry.servedSize)
            slot.bytes = std::move(bytes);
    });
    return slot.bytes;
}

void ContentServer::decodeAll() const
{
    for (auto const& entry : m_table)
        decoded(entry);
}

ContentEntry const* ContentServer::find(std::string_view key) const
{
    for (auto const& entry : m_table)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

Result<ContentResponse> ContentServer::serve(std::string_view target) const
{
    std::string key = ContentPaths::resolve(target, [this](std::string const& candidate) { return find(candidate) != nullptr; });
    ContentEntry const* entry = find(key);
    if (!entry)
        return Error { "the content has no " + key };

    ContentResponse response;
    response.key = key;
    response.contentType = std::string(ContentPaths::contentType(key));
    response.body = decoded(*entry);
    if (!response.body)
        return Error { "the content entry " + key + " is damaged" };

    response.headers.emplace_back("Access-Control-Allow-Origin", m_origin);
    if (ContentPaths::carriesPolicy(key))
        response.headers.emplace_back("Content-Security-Policy", m_policy);
    return response;
}

}
