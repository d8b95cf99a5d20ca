// The family game list and its daily rotation; see FamilyGames.h.
#include "meta/challenge/FamilyGames.h"

#include "common/DayKey.h"
#include "game/ports/Palette.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace lexorb {

namespace content {
std::string_view familyGamesJson();
}

namespace {

// One to 40 characters from a-z, 0-9 and the hyphen, so an id fits unescaped into a path or an
// element id.
bool plainId(std::string const& id)
{
    if (id.empty() || id.size() > 40)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

}

std::vector<FamilyGame> familyGamesFromJson(std::string_view text)
{
    std::vector<FamilyGame> games;
    // With exceptions off, broken JSON gives a discarded value, which is no array, so the result
    // is an empty list.
    auto document = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!document.is_array())
        return games;
    for (auto const& entry : document) {
        if (!entry.is_object())
            continue;
        auto id = entry.find("id");
        auto title = entry.find("title");
        if (id == entry.end() || title == entry.end() || !id->is_string() || !title->is_string())
            continue;
        FamilyGame game { id->get<std::string>(), title->get<std::string>(), "" };
        // Looked up among the games accepted so far: the first entry with an id wins and later
        // ones are dropped.
        if (!plainId(game.id) || findFamilyGame(games, game.id))
            continue;
        // A missing or malformed colour does not cost the game its place; the field stays empty
        // and moreGamesHtml() uses the default.
        auto colour = entry.find("colour");
        if (colour != entry.end() && colour->is_string() && isHexColour(colour->get<std::string>()))
            game.colour = colour->get<std::string>();
        games.push_back(std::move(game));
    }
    return games;
}

std::vector<FamilyGame> const& familyGames()
{
    // Parsed once, on the first call; the reference stays good for the rest of the run.
    static std::vector<FamilyGame> const games = familyGamesFromJson(content::familyGamesJson());
    return games;
}

// The pointer leads into the caller's vector, so it must not be kept across a change to that
// vector.
FamilyGame const* findFamilyGame(std::vector<FamilyGame> const& games, std::string_view id)
{
    auto found = std::find_if(games.begin(), games.end(), [id](FamilyGame const& game) { return game.id == id; });
    return found == games.end() ? nullptr : &*found;
}

std::vector<FamilyGame> pickedGames(std::vector<FamilyGame> const& games, std::string_view currentId, std::string_view dayKey, int count)
{
    std::vector<FamilyGame const*> others;
    for (FamilyGame const& game : games)
        if (game.id != currentId)
            others.push_back(&game);
    std::vector<FamilyGame> picked;
    auto date = splitDayKey(dayKey);
    // A negative year would wrap round to a huge number in the unsigned arithmetic below.
    if (others.empty() || count <= 0 || !date || date->year < 0)
        return picked;
    // The key with its hyphens removed, read as a number: 2027-01-15 is 20270115.
    std::uint64_t const dayNumber = static_cast<std::uint64_t>(date->year) * 10000 + static_cast<std::uint64_t>(date->month * 100 + date->day);
    std::size_t const length = others.size();
    std::size_t const offset = dayNumber % length;
    std::size_t const rounds = std::min<std::size_t>(static_cast<std::size_t>(count), length);
    for (std::size_t r = 0; r < rounds; ++r) {
        // With 7 others, 20270115 % 7 is 5, so four rounds take 5, 1, 4 and 0. When the length is
        // a multiple of three the steps come round early: with 6 the offset is 3 and the rounds
        // give 3, 0, 3, 0, so just two games are picked.
        FamilyGame const& game = *others[(offset + 3 * r) % length];
        if (!findFamilyGame(picked, game.id))
            picked.push_back(game);
    }
    return picked;
}

}
