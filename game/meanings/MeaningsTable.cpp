/*
 * Turns the asset text into two lists of string views and answers lookups from them. parse walks
 * the text once, in order: the header, licence and entry lines up to an empty line, then word
 * lines that refer to entries by number. lookup binary-searches the words and splits the entry's
 * line again with the helpers that checked it. The views all point into the text held by the
 * table, so only the licence is copied out.
 */
#include "game/meanings/MeaningsTable.h"

#include <algorithm>
#include <charconv>

namespace lexorb {

namespace {

constexpr std::string_view header = "lexorb-meanings 2";

std::optional<WordPart> partOf(char letter)
{
    switch (letter) {
    case 'n': return WordPart::Noun;
    case 'v': return WordPart::Verb;
    case 'a': return WordPart::Adjective;
    case 'r': return WordPart::Adverb;
    default: return std::nullopt;
    }
}

// Splits at the first tab: the part before it, and the rest after it (or none).
std::pair<std::string_view, std::optional<std::string_view>> splitAtTab(std::string_view line)
{
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return { line, std::nullopt };
    // A tab at the very end gives an empty rest, not a missing one; both callers that check input
    // refuse that as malformed.
    return { line.substr(0, tab), line.substr(tab + 1) };
}

// An entry line's senses, or none when one is malformed.
std::optional<std::vector<WordSense>> sensesOf(std::string_view rest)
{
    std::vector<WordSense> senses;
    for (;;) {
        auto [sense, more] = splitAtTab(rest);
        // A sense is its part letter plus at least one byte of gloss, so a doubled or trailing tab
        // refuses the whole line.
        if (sense.size() < 2)
            return std::nullopt;
        auto part = partOf(sense.front());
        if (!part)
            return std::nullopt;
        senses.push_back({ *part, sense.substr(1) });
        if (!more)
            return senses;
        rest = *more;
    }
}

Error damaged(std::string const& what)
{
    return Error { "the meanings asset is damaged: " + what };
}

}

Result<MeaningsTable> MeaningsTable::parse(std::string text)
{
    MeaningsTable table;
    // Must happen before the first view is taken: moving a short string copies its bytes, and
    // views of the parameter would dangle.
    table.m_text = std::make_shared<std::string const>(std::move(text));
    std::string_view rest = *table.m_text;
    auto nextLine = [&]() -> std::optional<std::string_view> {
        if (rest.empty())
            return std::nullopt;
        std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;   // every line ends with a line feed: a cut-off text is damage
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return line;
    };

    // An empty text or one without a line feed yields no line, which also compares unequal to the
    // header.
    if (nextLine() != header)
        return Error { "the meanings asset is not one this game reads" };
    for (;;) {
        auto line = nextLine();
        if (!line)
            return damaged("its word list is missing");
        if (line->empty())
            break;
        if (line->front() == '#') {
            if (!table.m_entries.empty())
                return damaged("a licence line follows entry " + std::to_string(table.m_entries.size()));
            line->remove_prefix(line->size() > 1 && (*line)[1] == ' ' ? 2 : 1);
            table.m_licence += *line;
            table.m_licence += '\n';
            continue;
        }
        auto [base, senses] = splitAtTab(*line);
        // The senses are parsed only as a check and dropped. The message counts entries from 1,
        // while word lines number them from 0.
        if (base.empty() || !senses || !sensesOf(*senses))
            return damaged("entry " + std::to_string(table.m_entries.size() + 1) + " is malformed");
        table.m_entries.push_back(*line);
    }
    while (!rest.empty()) {
        auto line = nextLine();
        if (!line)
            return damaged("its last line is cut off");
        auto [word, number] = splitAtTab(*line);
        std::uint32_t entry = 0;
        // The number must be used up to its end: "12x" stops at the x and is refused. The bound on
        // entry keeps the index in lookup inside m_entries.
        if (word.empty() || !number || number->empty()
            || std::from_chars(number->data(), number->data() + number->size(), entry).ptr != number->data() + number->size()
            || entry >= table.m_entries.size())
            return damaged("the line of \"" + std::string(word.substr(0, 40)) + "\" is malformed");
        // Strictly rising order is what the binary search in lookup relies on; it also refuses a
        // word listed twice.
        if (!table.m_words.empty() && !(table.m_words.back().word < word))
            return damaged("its words are out of order at \"" + std::string(word.substr(0, 40)) + "\"");
        table.m_words.push_back({ word, entry });
    }
    return table;
}

std::optional<WordMeaningView> MeaningsTable::lookup(std::string_view word) const
{
    auto found = std::lower_bound(m_words.begin(), m_words.end(), word, [](WordLine const& line, std::string_view wanted) {
        return line.word < wanted;
    });
    // The search gives the first word not less than the wanted one: with "ant" and "bee" stored,
    // "bat" lands on "bee", so equality is still to be tested.
    if (found == m_words.end() || found->word != word)
        return std::nullopt;
    // Checked whole when the table was read.
    auto [base, senses] = splitAtTab(m_entries[found->entry]);
    return WordMeaningView { base, *sensesOf(*senses) };
}

std::string_view partName(WordPart part)
{
    switch (part) {
    case WordPart::Noun: return "noun";
    case WordPart::Verb: return "verb";
    case WordPart::Adjective: return "adjective";
    case WordPart::Adverb: return "adverb";
    }
    return "";
}

}
