// How to play, settings, the pause dialog and the results of a solved puzzle.
#include "game/ui/Screens.h"

#include "game/core/Catalogue.h"
#include "game/core/Economy.h"
#include "lexorb/Version.h"

#include <array>

namespace lexorb {

namespace {

// One paragraph of a card: plain runs and bold runs in turn, starting with a plain one.
void cardParagraph(Markup& out, std::initializer_list<std::string_view> runs)
{
    // The views are read during the call only, so strings built for a paragraph need to live just
    // until it returns.
    out.open("div", { { "class", "card" } }).open("p");
    bool bold = false;
    for (std::string_view run : runs) {
        if (bold)
            out.element("b", {}, run);
        else
            out.text(run);
        // The turn passes after an empty run too, which is how a paragraph can begin in bold: its
        // first run is given as "".
        bold = !bold;
    }
    out.close("p").close("div");
}

// Look and spoken state both derive from `on`, so they can't disagree. The button carries only
// `key`, not the value to set, so whoever handles the action has to work out the new state itself.
void toggle(Markup& out, std::string_view label, std::string_view key, bool on)
{
    out.open("button", { { "type", "button" }, { "class", on ? "toggle on" : "toggle" }, { "role", "switch" },
                           { "aria-checked", on ? "true" : "false" }, { "data-action", "toggle" }, { "data-arg", key } });
    out.element("span", { { "class", "toggle-label" } }, label);
    // The drawn switch is hidden from assistive technology because role and aria-checked on the
    // button already tell the same thing.
    out.open("span", { { "class", "switch" }, { "aria-hidden", "true" } }).empty("i").close("span");
    out.close("button");
}

// The opening of a screen reached from the menu: a top bar with the way back, then the heading.
void openScreenFromMenu(Markup& out, std::string_view heading)
{
    // This div is left open on purpose: the caller adds its content and must close it with a last
    // close("div") before taking the markup.
    out.open("div", { { "class", "screen" }, { "role", "main" } });
    out.open("div", { { "class", "top-bar" } });
    // Every screen opened here gets the same button id, which howScreen and settingsScreen hand
    // back with their markup.
    button(out, { .action = "menu", .label = "← Back", .classes = "small ghost back", .id = backButtonId });
    out.close("div");
    out.element("h2", { { "class", "heading" } }, heading);
}

void statBox(Markup& out, std::string_view label, std::string_view value)
{
    out.open("div", { { "class", "stat-box" } })
        .element("span", { { "class", "stat-label" } }, label)
        .element("span", { { "class", "stat-value" } }, value)
        .close("div");
}

}

// The prices and the jar size are read from Economy, so the text follows when those constants
// change. With `meaningsCredit` false, both the credit and the button to the licence are left out.
ScreenMarkup howScreen(bool meaningsCredit)
{
    std::string const letterPrice = std::to_string(Economy::letterHintPrice);
    std::string const wordPrice = std::to_string(Economy::wordHintPrice);
    std::string const jarSize = std::to_string(Economy::jarSize);
    Markup out;
    openScreenFromMenu(out, "How to play");
    cardParagraph(out, { "", "Swipe", " across the letters in the wheel to make a word, then let go. On a computer you can also type." });
    cardParagraph(out, { "Words that fit the ", "crossword", " fill in. Find them all to solve the level." });
    // Kept in a named string because cardParagraph takes views: the text has to stay alive while
    // the runs are written.
    std::string const jarLine = ". Every " + jarSize + " bonus words fill the jar with coins.";
    cardParagraph(out, { "Other real words are ", "bonus words", jarLine });
    std::string const pricesLine = " (" + letterPrice + ") or a whole ";
    std::string const earnLine = " (" + wordPrice + "). You earn coins by solving levels, the daily puzzle and bonus words.";
    cardParagraph(out, { "Stuck? ", "Shuffle", " the wheel for free, or spend coins on a ", "letter", pricesLine, "word", earnLine });
    if (meaningsCredit) {
        out.open("div", { { "class", "how-credit" } });
        out.element("p", { { "class", "sub small" } }, "Word meanings come from WordNet 3.0, Princeton University.");
        button(out, { .action = "licence", .label = "WordNet licence", .classes = "small ghost", .id = "how-licence" });
        out.close("div");
    }
    // Closes the screen div that openScreenFromMenu left open.
    out.close("div");
    return { out.take(), {}, backButtonId };
}

// Only reads the record: a toggle shows the setting as it is now, and the screen has to be built
// again, or altered in place, to show a change.
ScreenMarkup settingsScreen(SaveRecord const& save, bool resetArmed)
{
    Markup out;
    openScreenFromMenu(out, "Settings");
    out.open("div", { { "class", "toggles" } });
    toggle(out, "Sound effects", "sound", save.settings.sound);
    toggle(out, "Music", "music", save.settings.music);
    out.close("div");
    out.element("p", { { "class", "sub" } }, "Progress is saved on this device. tarnel accounts with cloud saves are coming.");
    // Arming changes the label alone. The action and the id stay the same, so both presses arrive
    // as "reset", and telling the first from the second is left to the code that keeps
    // `resetArmed`.
    button(out, { .action = "reset", .label = resetArmed ? resetArmedText : "Reset progress", .classes = "small ghost danger",
                    .id = resetButtonId });
    out.element("p", { { "class", "sub small" } }, std::string("lexorb v") + gameVersion);
    out.close("div");
    return { out.take(), {}, backButtonId };
}

// Has no top bar, unlike the screens reached from the menu; "Keep playing" is the way back, and
// its id is the one returned.
ScreenMarkup pauseScreen()
{
    Markup out;
    out.open("div", { { "class", "screen dialog" }, { "role", "dialog" }, { "aria-label", "Paused" } });
    out.element("h2", { { "class", "heading" } }, "Paused");
    button(out, { .action = "close", .label = "Keep playing", .classes = "big primary", .id = pauseResumeId });
    button(out, { .action = "chapters", .label = "Chapters" });
    button(out, { .action = "menu", .label = "Main menu", .classes = "ghost" });
    out.close("div");
    return { out.take(), {}, pauseResumeId };
}

ScreenMarkup resultsScreen(SaveRecord const& save, WinSummary const& summary)
{
    static constexpr std::array<char const*, 5> praise { "Brilliant!", "Well done!", "Great job!", "Splendid!", "Wonderful!" };
    // Levels count from zero, so the last is levelCount() - 1 and has no next: of 10 levels, 8
    // still offers one and 9 does not. The daily puzzle stands outside this order and never does.
    bool const hasNext = !summary.daily && summary.level >= 0 && summary.level < levelCount() - 1;
    // The remainder must match the size of `praise`. Level 7 gives 7 % 5 = 2, "Great job!". A
    // negative level is raised to 0 first, since its remainder could be negative and would turn
    // into a huge index in the cast.
    std::string const title = summary.daily ? "Daily puzzle solved!" : praise[static_cast<std::size_t>(std::max(0, summary.level) % 5)];
    // The level is shown counted from one, so level 0 reads "Level 1". The chapter is looked up
    // only for a win that isn't the daily puzzle, whose level is -1.
    std::string const line = summary.daily
        ? std::to_string(save.daily.streak) + " day streak · come back tomorrow"
        : "Level " + std::to_string(summary.level + 1) + " · " + chapterTheme(summary.level).name;

    Markup out;
    // The meta layer finds this screen by its data-screen mark and adds its own end-of-puzzle part.
    out.open("div", { { "class", "screen dialog results" }, { "id", "results" }, { "data-screen", "results" }, { "role", "dialog" }, { "aria-label", title } });
    // The same title serves as the dialog's aria-label, so its spoken name and its visible heading
    // agree.
    out.element("h2", { { "class", "results-title" }, { "id", "results-title" } }, title);
    out.element("p", { { "class", "sub" } }, line);
    out.open("div", { { "class", "stat-boxes" } });
    statBox(out, "Words", std::to_string(summary.words));
    statBox(out, "Bonus words", std::to_string(summary.bonus));
    // The plus sign marks coins actually paid: 25 reads "+25", while nothing paid reads a bare
    // "0".
    statBox(out, "Coins", summary.coins > 0 ? "+" + std::to_string(summary.coins) : "0");
    out.close("div");
    // Without words the whole group is left out, so no labelled but empty group is announced.
    if (!summary.wordList.empty()) {
        // Each word opens its meaning; the words come from the puzzle tables and the player's finds.
        out.open("div", { { "class", "results-words" }, { "id", "results-words" }, { "role", "group" }, { "aria-label", "What the words mean" } });
        for (std::string const& word : summary.wordList)
            out.element("button", { { "class", "word-chip" }, { "type", "button" }, { "data-action", "meaning" }, { "data-arg", word } }, word);
        out.close("div");
    }
    // Both branches give the main button the same id, so the id returned at the end exists in the
    // markup whether or not there is a next level.
    if (hasNext)
        button(out, { .action = "next", .label = "Next level", .classes = "big primary", .id = resultsNextId });
    else
        button(out, { .action = "menu", .label = "Menu", .classes = "big primary", .id = resultsNextId });
    // The meta layer's challenge button goes before the last row of buttons.
    out.empty("div", { { "class", "meta-share" }, { "id", "meta-share" } });
    out.open("div", { { "class", "row2" } });
    button(out, { .action = "chapters", .label = "Chapters" });
    // Without a next level the main button above is already "Menu", and a second one here would
    // only repeat it.
    if (hasNext)
        button(out, { .action = "menu", .label = "Menu" });
    out.close("div");
    out.empty("div", { { "class", "meta-results" }, { "id", "meta-results" } });
    out.close("div");
    return { out.take(), {}, resultsNextId };
}

}
