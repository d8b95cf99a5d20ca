// lexorb-play: a terminal demo of the puzzle rules — play any level or daily puzzle by typing words.
//
//   lexorb-play [level-number | daily [YYYY-MM-DD]]
//
// Type a word to submit it; "?" shows a letter, "!" a word, "*" shuffles the wheel, "q" quits.
#include "common/DayKey.h"
#include "game/core/Catalogue.h"
#include "game/core/EmbeddedWordList.h"
#include "game/core/PuzzleRun.h"
#include "game/core/TextCase.h"

#include <iostream>
#include <string>

namespace {

using namespace lexorb;

// Redraws the whole grid from the run's current state, so main calls it once before the first
// prompt and again after every command except "q".
void printBoard(PuzzleRun const& run)
{
    for (int row = 0; row < run.height(); ++row) {
        std::string line;
        for (int column = 0; column < run.width(); ++column) {
            Cell cell { column, row };
            auto letter = run.letterAt(cell);
            // A cell without a letter stays blank, a shown one prints in upper case and a hidden
            // one as an underscore. Each takes two characters, so columns line up: a shown c
            // beside a hidden a gives "C _ ".
            line += !letter ? ' ' : run.isShown(cell) ? upperLetter(*letter) : '_';
            line += ' ';
        }
        std::cout << "  " << line << '\n';
    }
    std::cout << "  wheel: " << run.letters() << "   words left: " << run.left()
              << "   bonus words: " << run.bonus().size() << "\n";
}

// Fills title as a side effect; an empty result makes main print the usage text and exit with 2.
std::optional<PuzzleDef> chosenPuzzle(int argc, char** argv, std::string& title)
{
    std::string what = argc > 1 ? argv[1] : "1";
    if (what == "daily") {
        SystemClock clock;
        std::string key = argc > 2 ? argv[2] : dayKey(clock);
        title = "Daily puzzle " + key;
        return dailyPuzzle(key);
    }
    // Players count levels from 1 but the catalogue from 0, so "3" asks for index 2. Text that is
    // not a number becomes 0 here, hence index -1.
    int number = std::atoi(what.c_str());
    title = "Level " + std::to_string(number) + " (" + std::string(chapterTheme(number - 1).name) + ")";
    return level(number - 1);
}

}

int main(int argc, char** argv)
{
    std::string title;
    auto def = chosenPuzzle(argc, argv, title);
    if (!def) {
        std::cerr << "usage: lexorb-play [1.." << levelCount() << " | daily [YYYY-MM-DD]]\n";
        return 2;
    }

    Dictionary dictionary;
    dictionary.loadFromText(content::embeddedWordList());
    SeededRandomSource random(static_cast<std::uint64_t>(msOf(SystemClock {}.now())));
    PuzzleRun run(*def, dictionary);

    std::cout << title << "\n";
    printBoard(run);
    std::string input;
    // The win test comes first, so no prompt follows the solving move. End of input stops the loop
    // just as "q" does.
    while (!run.won() && std::cout << "> " << std::flush && std::getline(std::cin, input)) {
        if (input == "q")
            break;
        if (input == "?")
            std::cout << (run.hintLetter() ? "a letter is shown\n" : "nothing left to show\n");
        else if (input == "!")
            std::cout << (run.hintWord() ? "a word is shown\n" : "nothing left to show\n");
        else if (input == "*")
            run.shuffle(random);
        else
            std::cout << verdictName(run.tryWord(input)) << "\n";
        printBoard(run);
    }
    // Quitting early skips this message but still exits with 0.
    if (run.won())
        std::cout << "Solved! " << run.slots().size() << " words, " << run.bonus().size() << " bonus words.\n";
    return 0;
}
