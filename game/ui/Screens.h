// Screens: the markup of every screen of the screen layer, built from the SaveRecord and a few facts.
// Pure functions: they read, never change, and know nothing of the surface that shows them.
#pragma once

#include "common/UiParts.h"
#include "game/core/SaveRecord.h"
#include "game/ui/GameUi.h"

#include <string>

namespace lexorb {

// What the main menu shows besides the record.
struct MenuFacts {
    std::string continueText;     // empty: no Continue button
    bool todayDone { false };     // today's daily puzzle is solved
    std::string wordsText;        // `words` as the player's locale writes it
    std::string bonusWordsText;   // `bonusTotal` likewise
    std::string metaBar;          // the meta layer's own markup, taken as it stands
};

// Every solved level and the first unsolved one are open.
bool levelOpen(SaveRecord const&, int level);

ScreenMarkup menuScreen(SaveRecord const&, MakerCredits const&, MenuFacts const&);
ScreenMarkup chaptersScreen(SaveRecord const&);
// `chapter` is 0-based; one outside the catalogue is held to its ends.
ScreenMarkup chapterScreen(SaveRecord const&, int chapter);
// `meaningsCredit`: the game shows word meanings, so the screen names their source and its licence.
ScreenMarkup howScreen(bool meaningsCredit);
// `resetArmed` only decides the reset button's text.
ScreenMarkup settingsScreen(SaveRecord const&, bool resetArmed);
ScreenMarkup pauseScreen();
ScreenMarkup resultsScreen(SaveRecord const&, WinSummary const&);

// The reset button's text once it is armed.
inline constexpr char resetArmedText[] = "Tap again to erase everything";
inline constexpr char resetButtonId[] = "reset-button";
// The number in a screen's coin pill: kept current when coins come from outside a run.
inline constexpr char screenCoinsId[] = "screen-coins";
// The controls that take the focus as their screen opens.
inline constexpr char backButtonId[] = "screen-back";
inline constexpr char menuStartId[] = "menu-start";
inline constexpr char levelFrontierId[] = "level-next";
inline constexpr char pauseResumeId[] = "pause-resume";
inline constexpr char resultsNextId[] = "results-next";

}
