// PanelPictures: what a built page of the meta layer leaves to paint — its picture placeholders (canvas
// elements), its progress bars and its colours from data — named by the element ids the markup gave
// them. Ids come from one running counter, so a rebuilt element never shares an id with one already
// painted; only a page patched in place takes the ids of the one it patches.
#pragma once

#include "game/ports/CosmeticItem.h"

#include <string>
#include <vector>

namespace lexorb {

struct PanelPicture {
    std::string id;
    int size { 0 };   // layout pixels, square
    Palette palette;
    std::string motif;
    ItemStyle style { ItemStyle::Season };
    bool operator==(PanelPicture const&) const = default;
};

// A custom property for one element: a bar's fill ("--fill", "40%") or a colour of a season.
struct PanelVariable {
    std::string id;
    std::string name;
    std::string value;
    bool operator==(PanelVariable const&) const = default;
};

class PanelPictures {
public:
    // A new element id with the prefix ("meta-pic-7").
    std::string nextId(std::string_view prefix) { return std::string(prefix) + std::to_string(++m_made); }
    // Where the counter stands, and a way to set it: a page built again to be patched over the one on
    // show counts from where that one did, so that the elements that stay keep their ids.
    int idMark() const { return m_made; }
    void setIdMark(int mark) { m_made = mark; }

    std::vector<PanelPicture> pictures;
    std::vector<PanelVariable> variables;

    void clear()
    {
        pictures.clear();
        variables.clear();
    }

private:
    int m_made { 0 };
};

}
