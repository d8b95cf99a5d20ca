// EndMarkup: what the meta layer adds to a results screen — the challenge text, the "Challenge a
// friend" button and the row of the maker's other games — as escaped markup. Pure functions.
#pragma once

#include "common/UiParts.h"
#include "meta/challenge/FamilyGames.h"

#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

// The element ids a results screen marks its places with: the button goes into the first (it sits
// before the screen's last row of buttons), the row into the second (at the end). A screen with only
// the second gets both there.
inline constexpr char endShareSlotId[] = "meta-share";
inline constexpr char endBlockSlotId[] = "meta-results";
inline constexpr char shareAction[] = "share";
inline constexpr char gameAction[] = "game";
inline constexpr char moreGamesHeading[] = "More tarnel games";
inline constexpr char defaultGameColour[] = "#2ea9d5";
inline constexpr int moreGamesCount = 4;

// A screen whose text mentions "daily" (any case) gets the daily boast; others boast of the heading,
// with one final "!" or "." dropped.
std::string challengeText(std::string_view screenText, std::string_view heading, std::string_view title);
// The message shared: the text, a space, the game's public page on the game server ("<origin>/<id>/").
std::string challengeLink(std::string_view serverOrigin, std::string_view gameId);
std::string challengeMessage(std::string_view text, std::string_view link);
// The messaging service's share-a-message address, with the message as its `text` parameter.
std::string messagingShareUrl(std::string_view message);
// Every byte but the unreserved ones as %XX (UTF-8 bytes one by one).
std::string percentEncode(std::string_view);

std::string shareHtml(std::string_view text);
// The heading and a two-column grid of the games' buttons; each icon's colour is a style variable.
ScreenMarkup moreGamesHtml(std::vector<FamilyGame> const& picked);

}
