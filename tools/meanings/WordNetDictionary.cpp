/*
 * Reads WordNet's index, exception and data texts for four parts of speech and answers lookups of
 * lemmas, irregular forms and glosses. Loading parses the index and exception texts into maps, but
 * keeps the data text whole. A lookup runs in two steps: a lemma's entry gives synset numbers, and
 * these are byte offsets at which the gloss is cut from the data text of the same part. Index and
 * data files must therefore belong together. Pointers and views handed out refer to the
 * dictionary's own storage and must not outlive it.
 */
#include "tools/meanings/WordNetDictionary.h"

#include "tools/common/FileIo.h"
#include "tools/common/TextLines.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace lexorb::tools {

namespace {

char const* fileStem(PartOfSpeech part)
{
    switch (part) {
    case PartOfSpeech::Noun: return "noun";
    case PartOfSpeech::Verb: return "verb";
    case PartOfSpeech::Adjective: return "adj";
    case PartOfSpeech::Adverb: return "adv";
    }
    return "";
}

// The enumerators must number 0 to 3, since the result indexes arrays of four.
std::size_t indexOf(PartOfSpeech part)
{
    return static_cast<std::size_t>(part);
}

// Runs of spaces give no empty fields: "a  b " yields "a" and "b". The fields are views into the
// line, so callers copy what they keep.
std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > start)
            fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// The whole text must be a number in range: "12x", an empty field and an overflowing value all
// give nullopt.
template<typename Number>
std::optional<Number> numberOf(std::string_view text)
{
    Number value {};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}

char letterOf(PartOfSpeech part)
{
    switch (part) {
    case PartOfSpeech::Noun: return 'n';
    case PartOfSpeech::Verb: return 'v';
    case PartOfSpeech::Adjective: return 'a';
    case PartOfSpeech::Adverb: return 'r';
    }
    return '?';
}

// An index line: lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt synset_offset...
// The licence at the top of each file is indented with spaces, which no lemma is.
void WordNetDictionary::readIndex(Part& part, std::string_view text, std::string const& name)
{
    forEachLine(text, [&](std::string_view line) {
        if (line.empty() || line.front() == ' ')
            return;
        auto fields = fieldsOf(line);
        // Always throws, so the code after a failed check is not reached and the optionals can be
        // dereferenced there.
        auto fail = [&] { throw std::runtime_error(name + ": malformed line: " + std::string(line.substr(0, 80))); };
        // Six is the length with no pointers and no synsets, and it makes fields 2 and 3 safe to
        // read.
        if (fields.size() < 6)
            fail();
        auto synsetCount = numberOf<std::size_t>(fields[2]);
        auto pointerCount = numberOf<std::size_t>(fields[3]);
        // With 2 pointers and 3 synsets a line has 4 + 2 + 2 + 3 = 11 fields: the tagged count is
        // field 7 and the offsets are fields 8 to 10.
        if (!synsetCount || !pointerCount || fields.size() != 4 + *pointerCount + 2 + *synsetCount)
            fail();
        auto tagged = numberOf<int>(fields[4 + *pointerCount + 1]);
        if (!tagged)
            fail();
        LemmaEntry entry;
        entry.taggedSenses = *tagged;
        for (std::size_t i = fields.size() - *synsetCount; i < fields.size(); ++i) {
            auto offset = numberOf<std::uint32_t>(fields[i]);
            if (!offset)
                fail();
            // The file's order is kept, because meaningOf takes senses by their rank in this list.
            entry.synsets.push_back(*offset);
        }
        part.lemmas.emplace(std::string(fields[0]), std::move(entry));
    });
}

// An exception line: the irregular form, then the base forms it stands for.
void WordNetDictionary::readExceptions(Part& part, std::string_view text)
{
    forEachLine(text, [&](std::string_view line) {
        auto fields = fieldsOf(line);
        if (fields.size() < 2)
            return;
        // A form listed on several lines gathers the bases of all of them.
        auto& bases = part.irregular[std::string(fields[0])];
        for (std::size_t i = 1; i < fields.size(); ++i)
            bases.emplace_back(fields[i]);
    });
}

WordNetDictionary WordNetDictionary::load(std::filesystem::path const& folder)
{
    std::array<std::string, 4> indexTexts, exceptionTexts, dataTexts;
    for (PartOfSpeech part : allPartsOfSpeech) {
        std::string stem = fileStem(part);
        indexTexts[indexOf(part)] = readFile(folder / ("index." + stem));
        exceptionTexts[indexOf(part)] = readFile(folder / (stem + ".exc"));
        dataTexts[indexOf(part)] = readFile(folder / ("data." + stem));
    }
    return fromTexts(std::move(indexTexts), std::move(exceptionTexts), std::move(dataTexts));
}

WordNetDictionary WordNetDictionary::fromTexts(std::array<std::string, 4> indexTexts, std::array<std::string, 4> exceptionTexts,
    std::array<std::string, 4> dataTexts)
{
    WordNetDictionary dictionary;
    for (PartOfSpeech part : allPartsOfSpeech) {
        Part& into = dictionary.m_parts[indexOf(part)];
        readIndex(into, indexTexts[indexOf(part)], std::string("index.") + fileStem(part));
        readExceptions(into, exceptionTexts[indexOf(part)]);
        // Kept byte for byte, licence included, because offsets count from the start of the file.
        into.data = std::move(dataTexts[indexOf(part)]);
    }
    return dictionary;
}

LemmaEntry const* WordNetDictionary::lemma(std::string_view word, PartOfSpeech part) const
{
    auto const& lemmas = m_parts[indexOf(part)].lemmas;
    auto found = lemmas.find(word);
    return found == lemmas.end() ? nullptr : &found->second;
}

// Null means the form is not listed, and only then does baseFormsOf turn to the suffix rules.
std::vector<std::string> const* WordNetDictionary::irregular(std::string_view word, PartOfSpeech part) const
{
    auto const& irregular = m_parts[indexOf(part)].irregular;
    auto found = irregular.find(word);
    return found == irregular.end() ? nullptr : &found->second;
}

// A data line starts at its synset's offset and holds the gloss after " | ".
std::string_view WordNetDictionary::gloss(PartOfSpeech part, std::uint32_t synset) const
{
    std::string_view data = m_parts[indexOf(part)].data;
    if (synset >= data.size())
        throw std::runtime_error(std::string("data.") + fileStem(part) + ": no synset at " + std::to_string(synset));
    // On a last line without a newline, the length is cut to what is left of the text.
    std::string_view line = data.substr(synset, data.find('\n', synset) - synset);
    std::size_t bar = line.find(" | ");
    if (bar == std::string_view::npos)
        return {};
    std::string_view gloss = line.substr(bar + 3);
    while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == '\r'))
        gloss.remove_suffix(1);
    return gloss;
}

// The header lines are "  <number> <text>", with trailing spaces; the first synset line ends them.
std::string WordNetDictionary::licenceNotice() const
{
    std::string_view data = m_parts[indexOf(PartOfSpeech::Noun)].data;
    std::size_t headEnd = 0;
    // The minimum is taken before adding 1, since npos + 1 would wrap to 0 and restart the loop. A
    // header without a final newline leaves headEnd one past the size, hence the second minimum
    // below.
    while (headEnd < data.size() && data.compare(headEnd, 2, "  ") == 0)
        headEnd = std::min(data.find('\n', headEnd), data.size()) + 1;
    std::string notice;
    forEachLine(data.substr(0, std::min(headEnd, data.size())), [&](std::string_view line) {
        // "  7 Some text  " becomes "7 Some text  ", then " Some text  ", and at last "Some text".
        // Only one space goes after the number, so deeper indentation survives, and a line with
        // only a number stays as a blank line.
        line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
        line.remove_prefix(std::min(line.size(), line.find_first_not_of("0123456789")));
        if (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.remove_suffix(1);
        notice += line;
        notice += '\n';
    });
    return notice;
}

}
