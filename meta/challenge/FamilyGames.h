// FamilyGames: the maker's games, the current one among them, in their fixed order (content/
// family-games.json, compiled in), and the daily pick of them that a results screen shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

struct FamilyGame {
    std::string id;       // also the path of its page: "/<id>/"
    std::string title;
    std::string colour;   // "#" and six hex digits; empty when the list sets none
    bool operator==(FamilyGame const&) const = default;
};

// The compiled-in list. Entries of the wrong shape or with an id that is not a plain lower-case name
// are left out, so a slip in the content file can never put markup or a path into the page.
std::vector<FamilyGame> const& familyGames();
// The same rules over any JSON text: what familyGames() reads its list with.
std::vector<FamilyGame> familyGamesFromJson(std::string_view text);

// An id of the list (ids are what the row's buttons carry back).
FamilyGame const* findFamilyGame(std::vector<FamilyGame> const&, std::string_view id);

// The games a results screen shows on the day `dayKey` ("2027-01-15"): the list without `currentId`,
// starting at the day's number (20270115) modulo their count and stepping by three, at most `count`,
// repeats dropped. Empty for an empty list or a text that is not a day key.
std::vector<FamilyGame> pickedGames(std::vector<FamilyGame> const&, std::string_view currentId, std::string_view dayKey, int count);

}
