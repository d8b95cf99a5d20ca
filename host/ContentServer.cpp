// Serving the content table; see ContentServer.h.
#include "host/ContentServer.h"

#include "host/ContentPaths.h"

#include <brotli/decode.h>

namespace lexorb {

ContentServer::ContentServer(std::span<ContentEntry const> table, std::string origin, std::string policy)
    : m_table(table)
    , m_origin(std::move(origin))
    , m_policy(std::move(policy))
{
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
    response.body.resize(entry->servedSize);
    std::size_t size = response.body.size();
    auto decoded = BrotliDecoderDecompress(entry->data.size(), entry->data.data(), &size,
        reinterpret_cast<std::uint8_t*>(response.body.data()));
    if (decoded != BROTLI_DECODER_RESULT_SUCCESS || size != entry->servedSize)
        return Error { "the content entry " + key + " is damaged" };

    response.headers.emplace_back("Access-Control-Allow-Origin", m_origin);
    if (ContentPaths::carriesPolicy(key))
        response.headers.emplace_back("Content-Security-Policy", m_policy);
    return response;
}

}
