// meanings: builds the game's word-meanings asset from a WordNet 3.0 database folder and the game's
// word list, and reports how much of the list it covers.
//
//   meanings <wordnet folder> <words.txt> <levels.json> <daily.json> <out> [--floor <crossword share> <all share>]
//
// The asset's format is the one game/meanings/MeaningsTable reads. Its bytes depend only on the inputs:
// every list is sorted, nothing of the machine or the time goes in. With --floor, a coverage below
// either share (0..1) fails the build and writes nothing: a broken database or rule must not ship as
// a quiet loss.
#include "game/meanings/MeaningsTable.h"
#include "tools/common/FileIo.h"
#include "tools/common/TextLines.h"
#include "tools/meanings/WordMeaning.h"
#include "tools/meanings/WordNetDictionary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace lexorb::tools;

namespace {

std::vector<std::string> wordsOf(std::string const& text)
{
    std::vector<std::string> words;
    forEachLine(text, [&](std::string_view line) {
        if (!line.empty())
            words.emplace_back(line);
    });
    return words;
}

// The words placed in the crosswords of a puzzle table: each row's "w" entries start with the word.
void addCrosswordWords(std::set<std::string>& words, std::string const& tableText, std::string const& name)
{
    auto table = nlohmann::json::parse(tableText, nullptr, false);
    if (!table.is_array())
        throw std::runtime_error(name + " is not a list of puzzles");
    for (auto const& puzzle : table)
        for (auto const& placed : puzzle.at("w"))
            words.insert(placed.at(0).get<std::string>());
}

// One line of the asset: the base, then each sense as its part-of-speech letter and gloss.
std::string entryLine(WordMeaning const& meaning)
{
    std::string line = meaning.base;
    for (Sense const& sense : meaning.senses) {
        line += '\t';
        line += letterOf(sense.part);
        line += sense.gloss;
    }
    return line;
}

double share(std::size_t part, std::size_t whole)
{
    return whole == 0 ? 0 : static_cast<double>(part) / static_cast<double>(whole);
}

}

int main(int argc, char** argv)
{
    try {
        if (argc != 6 && argc != 9)
            throw std::runtime_error("usage: meanings <wordnet folder> <words.txt> <levels.json> <daily.json> <out> "
                                     "[--floor <crossword share> <all share>]");
        WordNetDictionary dictionary = WordNetDictionary::load(argv[1]);
        std::vector<std::string> words = wordsOf(readFile(argv[2]));
        std::set<std::string> crossword;
        addCrosswordWords(crossword, readFile(argv[3]), argv[3]);
        addCrosswordWords(crossword, readFile(argv[4]), argv[4]);

        // Entries are shared: every word that means the same (its base and senses) points at one line.
        std::map<std::string, std::vector<std::string>> wordsByEntry;
        std::size_t crosswordCovered = 0;
        for (std::string const& word : words) {
            if (word.find_first_of("\t\n") != std::string::npos)
                throw std::runtime_error("a word of the list holds a tab or line break");
            WordMeaning meaning = meaningOf(word, dictionary);
            if (meaning.senses.empty())
                continue;
            wordsByEntry[entryLine(meaning)].push_back(word);
            crosswordCovered += crossword.count(word);
        }
        std::size_t crosswordInList = 0;
        for (std::string const& word : crossword)
            crosswordInList += std::binary_search(words.begin(), words.end(), word) ? 1 : 0;

        // WordNet's terms ask that its notice go with everything made from it: it heads the asset.
        std::string const notice = dictionary.licenceNotice();
        if (notice.empty())
            throw std::runtime_error(std::string(argv[1]) + ": the noun data file carries no licence notice");
        std::string asset = "lexorb-meanings 2\n";
        forEachLine(notice, [&](std::string_view line) {
            asset += line.empty() ? "#" : "# ";
            asset += line;
            asset += '\n';
        });
        std::map<std::string, std::size_t> wordEntry;
        std::size_t number = 0;
        for (auto const& [line, entryWords] : wordsByEntry) {
            asset += line;
            asset += '\n';
            for (std::string const& word : entryWords)
                wordEntry[word] = number;
            ++number;
        }
        asset += '\n';
        for (auto const& [word, entry] : wordEntry)
            asset += word + '\t' + std::to_string(entry) + '\n';

        // The game's reader must take the asset back, every word to its own entry.
        auto table = lexorb::MeaningsTable::parse(asset);
        if (!table)
            throw std::runtime_error("the written asset does not read back: " + table.error().message);
        if (table.value().licence() != notice)
            throw std::runtime_error("the written asset gives another licence notice");
        for (auto const& [line, entryWords] : wordsByEntry)
            for (std::string const& word : entryWords)
                if (auto found = table.value().lookup(word); !found || line.compare(0, found->base.size() + 1, std::string(found->base) + '\t') != 0)
                    throw std::runtime_error("the written asset gives another entry for \"" + word + "\"");

        double crosswordShare = share(crosswordCovered, crosswordInList);
        double allShare = share(wordEntry.size(), words.size());
        std::printf("meanings: %zu entries for %zu of %zu words (%.1f%%), %zu of %zu crossword words (%.1f%%), %zu bytes\n",
            wordsByEntry.size(), wordEntry.size(), words.size(), 100 * allShare, crosswordCovered, crosswordInList,
            100 * crosswordShare, asset.size());
        if (argc == 9) {
            if (std::string(argv[6]) != "--floor")
                throw std::runtime_error(std::string("unknown option ") + argv[6]);
            double crosswordFloor = std::stod(argv[7]);
            double allFloor = std::stod(argv[8]);
            if (crosswordShare < crosswordFloor || allShare < allFloor) {
                // Nothing is written: an asset below the floor must not be left for the next step to pick up.
                std::fprintf(stderr, "meanings: coverage below the floor (crossword words %.3f < %.3f or all words %.3f < %.3f)\n",
                    crosswordShare, crosswordFloor, allShare, allFloor);
                return 1;
            }
        }
        writeFileIfChanged(argv[5], asset);
        return 0;
    } catch (std::exception const& error) {
        std::fprintf(stderr, "meanings: %s\n", error.what());
        return 1;
    }
}
