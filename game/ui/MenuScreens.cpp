// The main menu, the chapter list and a chapter's level grid.
#include "game/ui/Screens.h"

#include "game/core/Catalogue.h"

#include <algorithm>
#include <cmath>

namespace lexorb {

namespace {

constexpr char menuTiles[] = "WORD";

// Levels are 0-based in the record and in button arguments, 1-based on screen: level 0 reads "1".
std::string levelLabel(int level) { return std::to_string(level + 1); }

// The fixed ids let a screen name the back button as its first focus and let the coin number be
// updated in place.
void topBarWithBack(Markup& out, std::string_view backLabel, std::string_view backAction, std::int64_t coins)
{
    out.open("div", { { "class", "top-bar" } });
    button(out, { .action = backAction, .label = backLabel, .classes = "small ghost back", .id = backButtonId });
    coinPill(out, coins, "", screenCoinsId);
    out.close("div");
}

// Solved levels of a chapter, 0 to 20.
int solvedIn(SaveRecord const& save, int chapter)
{
    // With save.level 47 and 20 levels to a chapter, chapter 2 gives 47 - 40 = 7, chapter 1 gives
    // 27, held to 20, and chapter 3 gives -13, held to 0.
    return std::clamp(save.level - chapter * levelsPerChapter, 0, levelsPerChapter);
}

}

bool levelOpen(SaveRecord const& save, int level)
{
    // save.level is both the number of solved levels and the index of the first unsolved one, so
    // equality counts as open. The catalogue's end is not checked here.
    return level <= save.level;
}

ScreenMarkup menuScreen(SaveRecord const& save, MakerCredits const& credits, MenuFacts const& facts)
{
    int const last = levelCount() - 1;
    // Once all levels are solved, save.level is past the last index; the cap keeps next a real
    // level.
    int const next = std::min(save.level, last);
    bool const allDone = save.level >= levelCount();

    Markup out;
    out.open("div", { { "class", "screen menu" }, { "role", "main" } });
    out.open("div", { { "class", "top-bar" } });
    brandLine(out, credits);
    coinPill(out, save.coins, "", screenCoinsId);
    out.close("div");

    out.open("div", { { "class", "menu-centre" } });
    out.element("h1", { { "class", "title" } }, "lexorb");
    out.element("p", { { "class", "tagline" } }, "Daily Words");
    out.element("p", { { "class", "lead" } }, "Swipe the letters. Fill the crossword.");
    out.open("div", { { "class", "tiles" }, { "aria-hidden", "true" } });
    for (char letter : std::string_view(menuTiles))
        out.element("span", { { "class", "tile" } }, std::string(1, letter));
    out.close("div");
    // Goes in as markup, so any text within it must already be escaped by whoever built it.
    out.raw(facts.metaBar);

    // The main button, with the large style and menuStartId, is Continue when there is a run to
    // resume and the play button otherwise. Only one of them may carry the id.
    bool const hasContinue = !facts.continueText.empty();
    if (hasContinue)
        button(out, { .action = "resume", .label = "Continue", .classes = "big primary", .secondLine = facts.continueText, .id = menuStartId });
    if (allDone) {
        out.element("p", { { "class", "sub all-done" } }, "All 300 levels done! New levels arrive with updates.");
    } else {
        // The argument stays 0-based while the label counts from 1: level 41 is sent as "41" and
        // shown as "Level 42".
        std::string argument = std::to_string(next);
        if (hasContinue) {
            button(out, { .action = "play", .label = "Level " + levelLabel(next), .argument = argument });
        } else {
            button(out, { .action = "play", .label = "Play level " + levelLabel(next), .classes = "big primary",
                            .argument = argument, .secondLine = chapterTheme(next).name, .id = menuStartId });
        }
    }

    // A finished puzzle wins over the streak. Not yet done today, a streak of 4 reads "4 day
    // streak" and a streak of 0 reads "New every day".
    std::string dailyLine = facts.todayDone ? "Done today ✓"
        : save.daily.streak > 0             ? std::to_string(save.daily.streak) + " day streak"
                                            : "New every day";
    out.open("div", { { "class", "row2 first" } });
    button(out, { .action = "chapters", .label = "Chapters" });
    button(out, { .action = "daily", .label = "Daily puzzle", .classes = facts.todayDone ? "daily done" : "daily",
                    .secondLine = dailyLine });
    out.close("div");
    out.open("div", { { "class", "row2 tight" } });
    button(out, { .action = "how", .label = "How to play", .classes = "small ghost" });
    button(out, { .action = "settings", .label = "Settings", .classes = "small ghost" });
    out.close("div");
    out.element("p", { { "class", "stats" } },
        std::to_string(save.cleared) + " puzzles solved · " + facts.wordsText + " words · " + facts.bonusWordsText + " bonus words");
    out.close("div");

    out.element("p", { { "class", "foot" } }, "Free to play. Fair to play. No ads, ever.");
    out.close("div");
    // Must agree with the branches above: with every level solved and nothing to continue, no
    // button has menuStartId, so no focus is named.
    return { out.take(), {}, hasContinue || !allDone ? menuStartId : "" };
}

ScreenMarkup chaptersScreen(SaveRecord const& save)
{
    ScreenMarkup screen;
    Markup out;
    out.open("div", { { "class", "screen" }, { "role", "main" } });
    topBarWithBack(out, "← Back", "menu", save.coins);
    out.element("h2", { { "class", "heading" } }, "Chapters");
    out.element("p", { { "class", "sub" } }, "15 places, 300 levels. Solve a level to open the next.");
    out.open("div", { { "class", "chapter-grid" } });
    // Indexed by chapter without a check, so there must be a theme for each chapter up to
    // chapterCount().
    auto const themes = chapterThemes();
    for (int chapter = 0; chapter < chapterCount(); ++chapter) {
        int const first = chapter * levelsPerChapter;
        // A chapter opens with its first level, that is, once all levels before it are solved.
        bool const open = levelOpen(save, first);
        int const solved = open ? solvedIn(save, chapter) : 0;
        // The bar rounds to tenths, halves upward: 19 of 20 already shows it full.
        int const tenths = static_cast<int>(std::floor(solved * 10.0 / levelsPerChapter + 0.5));
        std::string const index = std::to_string(chapter);
        std::string const cardId = "chapter-card-" + index;
        std::string const barId = "chapter-bar-" + index;
        std::string const& name = themes[static_cast<std::size_t>(chapter)].name;

        // A locked card is marked aria-disabled rather than disabled, so it can still take the
        // focus and be pressed. For an open card the attribute's name is empty, which counts on
        // Markup leaving such an attribute out.
        out.open("button", { { "type", "button" }, { "class", open ? "chapter-card" : "chapter-card locked" },
                               { "id", cardId }, { "data-action", "chapter" }, { "data-arg", index },
                               { open ? "" : "aria-disabled", "true" } });
        out.element("span", { { "class", "chapter-name" } }, name);
        // A locked card names its first level instead of a count: chapter 2 starts at index 40 and
        // shows "Level 41".
        out.element("span", { { "class", "chapter-count" } },
            open ? std::to_string(solved) + " / " + std::to_string(levelsPerChapter) : "Level " + levelLabel(first));
        // Hidden from assistive technology because the count beside it already tells the progress.
        out.open("span", { { "class", "bar" }, { "aria-hidden", "true" } }).empty("i", { { "id", barId } }).close("span");
        out.close("button");

        // Colour and fill are not in the markup; they travel as variables tied to the ids given to
        // this card and its bar.
        screen.variables.push_back({ cardId, "--accent", themes[static_cast<std::size_t>(chapter)].accent });
        screen.variables.push_back({ barId, "--fill", tenthsText(tenths) });
    }
    out.close("div");
    out.close("div");
    screen.html = out.take();
    // Focuses the chapter being played: level 47 gives 47 / 20 = 2. With all 300 solved, the cap
    // gives 299 / 20 = 14, the last card, where 300 would name a card that does not exist.
    screen.focusId = "chapter-card-" + std::to_string(std::min(save.level, levelCount() - 1) / levelsPerChapter);
    return screen;
}

ScreenMarkup chapterScreen(SaveRecord const& save, int chapter)
{
    // Has to come before the theme lookup below, which uses the chapter as an index: -1 becomes 0,
    // and 99 becomes the last chapter.
    chapter = std::clamp(chapter, 0, chapterCount() - 1);
    int const first = chapter * levelsPerChapter;
    Markup out;
    out.open("div", { { "class", "screen" }, { "role", "main" } });
    topBarWithBack(out, "← Chapters", "chapters", save.coins);
    out.element("h2", { { "class", "heading" } }, chapterThemes()[static_cast<std::size_t>(chapter)].name);
    // For chapter 2, first is 40 and the line reads "Levels 41 to 60".
    out.element("p", { { "class", "sub" } }, "Levels " + levelLabel(first) + " to " + levelLabel(first + levelsPerChapter - 1));
    out.open("div", { { "class", "level-grid" } });
    for (int level = first; level < first + levelsPerChapter; ++level) {
        // With save.level 47, chapter 2 shows 40 to 46 as solved, 47 as open and 48 to 59 as
        // locked.
        bool const solved = level < save.level;
        bool const open = levelOpen(save, level);
        std::string const number = levelLabel(level);
        // The tick and the lock have no text, so the spoken name carries the state, as in "Level
        // 49, locked".
        std::string const name = "Level " + number + (solved ? ", solved" : open ? "" : ", locked");
        // At most one level equals save.level, so the id set from this stays unique on the page.
        bool const frontier = level == save.level;
        out.open("button", { { "type", "button" }, { "class", solved ? "level solved" : open ? "level" : "level locked" },
                               { frontier ? "id" : "", levelFrontierId },
                               { "data-action", "play" }, { "data-arg", std::to_string(level) }, { "aria-label", name },
                               { open ? "" : "aria-disabled", "true" } });
        out.element("span", { { "class", "num" } }, number);
        if (solved)
            out.empty("i", { { "class", "tick" } });
        else if (!open)
            out.empty("i", { { "class", "lock" } });
        out.close("button");
    }
    out.close("div");
    out.close("div");
    // A chapter wholly solved or wholly locked has no frontier button. With save.level 60, chapter
    // 2 ends at level 59, so the focus goes to the back button.
    bool const frontierHere = save.level >= first && save.level < first + levelsPerChapter;
    return { out.take(), {}, frontierHere ? levelFrontierId : backButtonId };
}

}
