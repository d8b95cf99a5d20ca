#include "game/core/WordSet.h"

#include <bit>
#include <cstring>
#include <limits>

namespace lexorb {

namespace {

constexpr char lineFeed = '\n';

std::uint64_t mix(std::uint64_t x)
{
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 31;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 29;
    return x;
}

// Eight bytes at a time: a word of the list is hashed in a single round.
std::uint64_t hashWord(std::string_view word)
{
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ word.size();
    std::size_t at = 0;
    for (; at + 8 <= word.size(); at += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, word.data() + at, 8);
        hash = mix(hash ^ chunk);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, word.data() + at, word.size() - at);
    return mix(hash ^ tail);
}

}

Result<WordSet> WordSet::fromText(std::string text)
{
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        return Error { "word list too large" };

    std::size_t pieces = 0;
    for (char const* at = text.data(); (at = static_cast<char const*>(std::memchr(at, lineFeed, text.data() + text.size() - at))); ++at)
        ++pieces;
    ++pieces;   // the text after the last line feed, if any

    WordSet set;
    // At most four fifths full, so a miss ends after a few probes.
    std::size_t slotCount = std::bit_ceil(std::max<std::size_t>(16, pieces + pieces / 4 + 1));
    set.m_slots.assign(slotCount, 0);
    set.m_mask = slotCount - 1;
    set.m_offsetBits = static_cast<unsigned>(std::bit_width(text.size()));
    set.m_text = std::move(text);

    std::string_view all = set.m_text;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(lineFeed, start);
        if (end == std::string_view::npos)
            end = all.size();
        if (end > start && set.insert(start, end - start))
            ++set.m_count;
        start = end + 1;
    }
    return set;
}

std::uint32_t WordSet::tagOf(std::uint64_t hash) const
{
    unsigned tagBits = 32 - m_offsetBits;
    return tagBits == 0 ? 0 : static_cast<std::uint32_t>(hash >> (64 - tagBits));
}

std::uint32_t WordSet::slotFor(std::size_t offset, std::uint64_t hash) const
{
    std::uint64_t tagged = static_cast<std::uint64_t>(tagOf(hash)) << m_offsetBits;
    return static_cast<std::uint32_t>(tagged | (offset + 1));
}

std::string_view WordSet::pieceAt(std::uint32_t slot) const
{
    std::uint64_t offsetMask = (std::uint64_t { 1 } << m_offsetBits) - 1;
    std::size_t offset = static_cast<std::size_t>((slot & offsetMask) - 1);
    std::size_t end = m_text.find(lineFeed, offset);
    if (end == std::string::npos)
        end = m_text.size();
    return std::string_view(m_text).substr(offset, end - offset);
}

bool WordSet::insert(std::size_t offset, std::size_t length)
{
    std::string_view word = std::string_view(m_text).substr(offset, length);
    std::uint64_t hash = hashWord(word);
    std::uint32_t tag = tagOf(hash);
    for (std::size_t index = hash & m_mask;; index = (index + 1) & m_mask) {
        std::uint32_t slot = m_slots[index];
        if (slot == 0) {
            m_slots[index] = slotFor(offset, hash);
            return true;
        }
        if ((static_cast<std::uint64_t>(slot) >> m_offsetBits) == tag && pieceAt(slot) == word)
            return false;   // a repeated line adds nothing
    }
}

bool WordSet::contains(std::string_view word) const
{
    // No piece is empty or holds a line feed; checking here also keeps a query from matching across
    // the end of a piece.
    if (word.empty() || m_count == 0 || word.find(lineFeed) != std::string_view::npos)
        return false;
    std::uint64_t hash = hashWord(word);
    std::uint32_t tag = tagOf(hash);
    std::uint64_t offsetMask = (std::uint64_t { 1 } << m_offsetBits) - 1;
    for (std::size_t index = hash & m_mask;; index = (index + 1) & m_mask) {
        std::uint32_t slot = m_slots[index];
        if (slot == 0)
            return false;
        if ((static_cast<std::uint64_t>(slot) >> m_offsetBits) != tag)
            continue;
        std::size_t offset = static_cast<std::size_t>((slot & offsetMask) - 1);
        std::size_t end = offset + word.size();
        if (end <= m_text.size() && std::memcmp(m_text.data() + offset, word.data(), word.size()) == 0
            && (end == m_text.size() || m_text[end] == lineFeed))
            return true;
    }
}

}
