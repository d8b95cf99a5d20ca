// WordSet: the words of a word-list text, for exact membership tests. Immutable once built.
//
// Built for a list of short words (51,552 words of 3 to 7 letters): a word of up to seven bytes is
// packed into its 64-bit slot whole, so a lookup is one probe sequence over one array and the text is
// not kept. Longer pieces, which the shipped list does not have but any text may, are kept aside and
// found through a hash tag and an offset. A small bit filter in front answers most misses without
// touching the table, which is larger than a core's cache.
#pragma once

#include "base/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

class WordSet {
public:
    // The pieces of `text` between line feeds become the words; empty pieces are dropped and nothing
    // is trimmed or case-folded (a carriage return stays part of its word). Fails only for a text of
    // 4 GiB or more, which the 32-bit offsets cannot address.
    static Result<WordSet> fromText(std::string_view text);

    WordSet() = default;

    bool contains(std::string_view word) const;
    std::size_t size() const { return m_count; }
    // What the set holds on to: the slot table and the long pieces.
    std::size_t memoryBytes() const
    {
        return m_slots.capacity() * sizeof(std::uint64_t) + m_filter.capacity() * sizeof(std::uint64_t) + m_longPieces.capacity();
    }

private:
    bool insert(std::string_view piece);
    void markFilter(std::uint64_t hash);
    bool mayHold(std::uint64_t hash) const;
    std::size_t firstIndex(std::uint64_t hash) const;
    std::uint64_t longSlot(std::uint64_t hash, std::size_t offset) const;
    bool longSlotHolds(std::uint64_t slot, std::uint64_t hash, std::string_view word) const;

    std::vector<std::uint64_t> m_slots;   // 0 marks an empty slot
    std::vector<std::uint64_t> m_filter;  // two bits per piece; a clear bit proves a miss
    std::uint64_t m_filterMask { 0 };     // bit count - 1 (a power of two)
    std::string m_longPieces;             // pieces of more than seven bytes, each followed by a line feed
    std::size_t m_count { 0 };
};

}
