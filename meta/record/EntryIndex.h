// EntryIndex: finds an entry of a list by its text while the list is being read. The record's lists
// (owned items, seasons) arrive one entry at a time and each new entry must be matched against those
// before it; comparing it with every one of them would make reading a long list quadratic.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lexorb {

// An open-addressing table of entry positions, hashed by the entries' text. It holds no text itself:
// `textOf(position)` reads an entry's text from the list, which may move its entries as it grows.
class EntryIndex {
public:
    // Forgets every entry, as when the list is emptied.
    void clear()
    {
        m_slots.clear();
        m_count = 0;
    }

    // The position of the entry whose text is `text`, or none.
    template<typename TextOf>
    std::optional<std::size_t> find(std::string_view text, TextOf const& textOf) const
    {
        if (m_slots.empty())
            return std::nullopt;
        for (std::size_t slot = hashOf(text) & mask();; slot = (slot + 1) & mask()) {
            std::uint32_t held = m_slots[slot];
            if (held == emptySlot)
                return std::nullopt;
            if (textOf(held - 1) == text)
                return held - 1;
        }
    }

    // Adds the list's next entry, at position `count()`, whose text is not in the index yet.
    template<typename TextOf>
    void add(std::string_view text, TextOf const& textOf)
    {
        // At most half full, so a search soon meets an empty slot.
        if ((m_count + 1) * 2 > m_slots.size()) {
            m_slots.assign(m_slots.empty() ? smallestTable : m_slots.size() * 2, emptySlot);
            for (std::size_t position = 0; position < m_count; ++position)
                place(textOf(position), position);
        }
        place(text, m_count++);
    }

    std::size_t count() const { return m_count; }

private:
    static constexpr std::uint32_t emptySlot = 0;   // slots hold a position plus one
    static constexpr std::size_t smallestTable = 256;   // room for every item of the catalogue

    // FNV-1a: entries are short ids, for which a byte-at-a-time hash costs less than a call to the
    // library's hash of blocks.
    static std::size_t hashOf(std::string_view text)
    {
        std::uint64_t hash = 14695981039346656037u;
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }
    std::size_t mask() const { return m_slots.size() - 1; }

    void place(std::string_view text, std::size_t position)
    {
        std::size_t slot = hashOf(text) & mask();
        while (m_slots[slot] != emptySlot)
            slot = (slot + 1) & mask();
        m_slots[slot] = static_cast<std::uint32_t>(position + 1);
    }

    std::vector<std::uint32_t> m_slots;   // a power of two in size
    std::size_t m_count { 0 };
};

}
