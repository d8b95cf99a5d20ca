#include "game/core/WordSet.h"

#include <bit>
#include <cstring>
#include <limits>

namespace lexorb {

namespace {

constexpr char lineFeed = '\n';
constexpr std::size_t inlineLength = 7;
constexpr std::uint64_t longMarker = std::uint64_t { 0x80 } << 56;
constexpr std::uint64_t offsetMask = 0xffff'ffffull;
constexpr std::uint64_t tagMask = 0x00ff'ffff'0000'0000ull;

std::uint64_t mix(std::uint64_t x)
{
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 31;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 29;
    return x;
}

// The bytes of a short word with its length in the top byte: never 0, and never a long slot.
std::uint64_t packed(std::string_view word)
{
    // Byte by byte rather than a memcpy of variable size, which would be a library call on the hot path.
    std::uint64_t value = static_cast<std::uint64_t>(word.size()) << 56;
    for (std::size_t at = 0; at < word.size(); ++at)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(word[at])) << (8 * at);
    return value;
}

std::uint64_t hashLong(std::string_view word)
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

Result<WordSet> WordSet::fromText(std::string_view text)
{
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        return Error { "word list too large" };

    std::size_t pieces = 1;   // the text after the last line feed, if any
    for (char const* at = text.data(); (at = static_cast<char const*>(std::memchr(at, lineFeed, text.data() + text.size() - at))); ++at)
        ++pieces;

    WordSet set;
    // Two thirds full at most: a miss ends within a cache line or two.
    set.m_slots.assign(pieces + pieces / 2 + 16, 0);
    // About ten bits a piece: two of them set per piece pass roughly one miss in thirty.
    std::size_t filterBits = std::bit_ceil(std::max<std::size_t>(64, pieces * 10));
    set.m_filter.assign(filterBits / 64, 0);
    set.m_filterMask = filterBits - 1;

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(lineFeed, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start && set.insert(text.substr(start, end - start)))
            ++set.m_count;
        start = end + 1;
    }
    return set;
}

std::size_t WordSet::firstIndex(std::uint64_t hash) const
{
    // Maps the hash onto the table without a division (the table size is not a power of two).
    return static_cast<std::size_t>(((hash >> 32) * m_slots.size()) >> 32);
}

// The filter's two bits come from the hash's low bits; the table's index from its high bits.
void WordSet::markFilter(std::uint64_t hash)
{
    std::uint64_t first = hash & m_filterMask;
    std::uint64_t second = (hash >> 24) & m_filterMask;
    m_filter[first >> 6] |= std::uint64_t { 1 } << (first & 63);
    m_filter[second >> 6] |= std::uint64_t { 1 } << (second & 63);
}

bool WordSet::mayHold(std::uint64_t hash) const
{
    std::uint64_t first = hash & m_filterMask;
    std::uint64_t second = (hash >> 24) & m_filterMask;
    return (m_filter[first >> 6] >> (first & 63) & 1) && (m_filter[second >> 6] >> (second & 63) & 1);
}

std::uint64_t WordSet::longSlot(std::uint64_t hash, std::size_t offset) const
{
    return longMarker | (hash & tagMask) | offset;
}

bool WordSet::longSlotHolds(std::uint64_t slot, std::uint64_t hash, std::string_view word) const
{
    if ((slot & ~offsetMask) != (longMarker | (hash & tagMask)))
        return false;
    std::size_t offset = static_cast<std::size_t>(slot & offsetMask);
    return m_longPieces.compare(offset, word.size(), word) == 0 && m_longPieces[offset + word.size()] == lineFeed;
}

bool WordSet::insert(std::string_view piece)
{
    bool isShort = piece.size() <= inlineLength;
    std::uint64_t key = isShort ? packed(piece) : 0;
    std::uint64_t hash = isShort ? mix(key) : hashLong(piece);
    for (std::size_t index = firstIndex(hash);; index = index + 1 == m_slots.size() ? 0 : index + 1) {
        std::uint64_t slot = m_slots[index];
        if (slot == 0) {
            markFilter(hash);
            if (isShort) {
                m_slots[index] = key;
            } else {
                m_slots[index] = longSlot(hash, m_longPieces.size());
                m_longPieces.append(piece).push_back(lineFeed);
            }
            return true;
        }
        if (isShort ? slot == key : longSlotHolds(slot, hash, piece))
            return false;   // a repeated line adds nothing
    }
}

bool WordSet::contains(std::string_view word) const
{
    // No piece is empty or holds a line feed.
    if (word.empty() || m_count == 0)
        return false;
    if (word.size() <= inlineLength) {
        std::uint64_t key = packed(word);
        std::uint64_t hash = mix(key);
        if (!mayHold(hash))
            return false;
        for (std::size_t index = firstIndex(hash);; index = index + 1 == m_slots.size() ? 0 : index + 1) {
            std::uint64_t slot = m_slots[index];
            if (slot == key)
                return true;
            if (slot == 0)
                return false;
        }
    }
    if (word.find(lineFeed) != std::string_view::npos)
        return false;
    std::uint64_t hash = hashLong(word);
    if (!mayHold(hash))
        return false;
    for (std::size_t index = firstIndex(hash);; index = index + 1 == m_slots.size() ? 0 : index + 1) {
        std::uint64_t slot = m_slots[index];
        if (slot == 0)
            return false;
        if (longSlotHolds(slot, hash, word))
            return true;
    }
}

}
