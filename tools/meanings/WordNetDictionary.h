// WordNetDictionary: what the meanings tool reads of a WordNet 3.0 database folder (Debian's
// wordnet-base puts it at /usr/share/wordnet): each part of speech's index of lemmas, its list of
// irregular forms, and the gloss of any of its synsets.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb::tools {

enum class PartOfSpeech { Noun, Verb, Adjective, Adverb };
inline constexpr std::array<PartOfSpeech, 4> allPartsOfSpeech { PartOfSpeech::Noun, PartOfSpeech::Verb, PartOfSpeech::Adjective,
    PartOfSpeech::Adverb };

// The one-letter name the meanings asset uses: n, v, a, r.
char letterOf(PartOfSpeech);

struct LemmaEntry {
    std::vector<std::uint32_t> synsets;   // byte offsets into the data file, most used sense first
    int taggedSenses { 0 };               // how many of the senses the tagged corpus saw: a rough frequency
};

class WordNetDictionary {
public:
    // Reads the four index files and four exception lists; throws with the file's name when one is
    // missing or malformed. The data files are read whole too: glosses are looked up by offset.
    static WordNetDictionary load(std::filesystem::path const& folder);

    LemmaEntry const* lemma(std::string_view word, PartOfSpeech) const;
    // The base forms an irregular form stands for ("found" -> "find"), none when it is not listed.
    std::vector<std::string> const* irregular(std::string_view word, PartOfSpeech) const;
    // The synset's gloss as WordNet has it: definitions and quoted examples, separated by "; ".
    std::string_view gloss(PartOfSpeech, std::uint32_t synset) const;
    // The licence notice at the head of the noun data file, as plain lines ending in line feeds.
    // WordNet's terms ask that it go with every copy of the database and of what is made from it.
    std::string licenceNotice() const;

    // For tests: a dictionary built from lines in the database's own formats.
    static WordNetDictionary fromTexts(std::array<std::string, 4> indexTexts, std::array<std::string, 4> exceptionTexts,
        std::array<std::string, 4> dataTexts);

private:
    struct Part {
        std::map<std::string, LemmaEntry, std::less<>> lemmas;
        std::map<std::string, std::vector<std::string>, std::less<>> irregular;
        std::string data;
    };
    static void readIndex(Part&, std::string_view text, std::string const& name);
    static void readExceptions(Part&, std::string_view text);

    std::array<Part, 4> m_parts;
};

}
