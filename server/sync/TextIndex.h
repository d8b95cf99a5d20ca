// TextIndex: which texts a list of them already holds, for the long lists of ids an exchange merges
// and reads (a full inventory is 512). One open-addressed table of indexes into the list: no node
// and no copy per entry, where a std::unordered_set of them allocates for each, and a merge of two
// full inventories costs a third of what it did with one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace lexorb::server {

// `List` is indexed by position and its entries read as std::string_view; it may grow, and move, while
// the index is used, as long as every entry it is asked about was added here under its position.
template<typename List>
class TextIndex {
public:
    // `most`: how many texts will be added at most, which keeps the table at most half full.
    TextIndex(List const& list, std::size_t most) : m_list(list)
    {
        std::size_t slots = 16;
        while (slots < 2 * most)
            slots *= 2;
        m_slots.assign(slots, 0);
    }

    // Records that the list's entry at `position` is (or is about to be) `text`, unless the list
    // already holds an equal text: then records nothing and answers false.
    bool add(std::string_view text, std::size_t position)
    {
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = m_hash(text) & mask;; slot = (slot + 1) & mask) {
            std::uint32_t held = m_slots[slot];
            if (held == 0) {
                m_slots[slot] = static_cast<std::uint32_t>(position + 1);
                return true;
            }
            if (std::string_view(m_list[held - 1]) == text)
                return false;
        }
    }

private:
    List const& m_list;
    std::hash<std::string_view> m_hash;
    std::vector<std::uint32_t> m_slots;   // a position plus one; 0 is free
};

}
