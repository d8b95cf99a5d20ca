/*
 * Turns a puzzle run into one string of markup in a single pass, computed afresh from the
 * arguments with nothing kept between calls. The word's line has a function of its own, so it
 * reads the same inside the full markup and when asked for alone.
 */
#include "game/ui/BoardText.h"

#include "common/Markup.h"
#include "game/core/Economy.h"
#include "game/core/SpokenRun.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace lexorb {

namespace {

// The singular is for exactly one, so zero reads "0 words".
std::string countOf(int count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}

std::string boardTextMarkup(PuzzleRun const& run, std::string_view word, PurseFacts purse)
{
    Markup out;
    out.element("h2", {}, "Crossword, " + countOf(static_cast<int>(run.slots().size()), "word", "words") + ", " + wordsLeftText(run.left()));
    // By number, across before down, as a printed crossword lists its clues.
    std::vector<int> const numbers = slotNumbers(run);
    // Indices are sorted rather than slots, because numbers and slotReading both go by a slot's
    // place in the run.
    std::vector<std::size_t> order(run.slots().size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    // Pairs compare the number first and the direction second: slots with (number, direction) of
    // (2, 0), (1, 1) and (1, 0) are listed as indices 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair { numbers[a], directionNumber(run.slots()[a].d) } < std::pair { numbers[b], directionNumber(run.slots()[b].d) };
    });
    out.open("ul", { { "id", "board-slots" } });
    for (std::size_t index : order)
        out.element("li", {}, slotReading(run, index));
    out.close("ul");
    out.element("h2", {}, "Letter wheel");
    out.element("p", { { "id", "board-wheel" } }, spelledOut(run.letters()));
    out.element("p", { { "id", "board-word" } }, boardWordLine(word));
    out.element("p", { { "id", "board-purse" } },
        std::to_string(purse.coins) + (purse.coins == 1 ? " coin" : " coins") + " to spend on hints. Bonus jar: "
            + std::to_string(purse.jar) + " of " + std::to_string(Economy::jarSize) + " bonus words; a full jar pays "
            + std::to_string(Economy::jarPayout) + " coins.");
    return out.take();
}

std::string boardWordLine(std::string_view word)
{
    return word.empty() ? std::string("Word: none yet") : "Word: " + spelledOut(word);
}

}
