// WordSet: the words of a word-list text, for exact membership tests. Immutable once built.
//
// It keeps the text itself and an open-addressing table of 32-bit slots pointing into it, so the
// whole set costs little more than the text (the list is 51,552 words in 364,753 bytes).
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

class WordSet {
public:
    // The pieces of `text` between line feeds become the words; empty pieces are dropped and nothing
    // is trimmed or case-folded (a carriage return stays part of its word). Fails only for a text of
    // 4 GiB or more, which the 32-bit slots cannot address.
    static Result<WordSet> fromText(std::string text);

    WordSet() = default;

    bool contains(std::string_view word) const;
    std::size_t size() const { return m_count; }
    // The text plus the table: what the set holds on to.
    std::size_t memoryBytes() const { return m_text.capacity() + m_slots.capacity() * sizeof(std::uint32_t); }

private:
    // A slot holds the piece's offset + 1 in its low m_offsetBits bits (0 marks an empty slot) and the
    // top bits of the piece's hash above them, so most probes are settled without touching the text.
    std::uint32_t slotFor(std::size_t offset, std::uint64_t hash) const;
    std::uint32_t tagOf(std::uint64_t hash) const;
    std::string_view pieceAt(std::uint32_t slot) const;
    bool insert(std::size_t offset, std::size_t length);

    std::string m_text;
    std::vector<std::uint32_t> m_slots;
    std::size_t m_mask { 0 };
    unsigned m_offsetBits { 0 };
    std::size_t m_count { 0 };
};

}
