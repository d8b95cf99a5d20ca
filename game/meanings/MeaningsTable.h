// MeaningsTable: the word-meanings asset, read once it has arrived and then looked up word by word.
//
// The asset is text, built from WordNet by tools/meanings:
//   lexorb-meanings 2
//   # <line of the source's licence>                  its notice, which goes with the data ("#" alone: an empty line)
//   <base> TAB <part><gloss> [TAB <part><gloss> ...]    one line per entry, in byte order
//   (an empty line)
//   <word> TAB <entry number>                          one line per word, in byte order
// where <part> is n (noun), v (verb), a (adjective) or r (adverb). Words that mean the same share an
// entry; a word with no line has no meaning in the asset.
#pragma once

#include "base/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

enum class WordPart { Noun, Verb, Adjective, Adverb };

struct WordSense {
    WordPart part { WordPart::Noun };
    std::string_view gloss;
    bool operator==(WordSense const&) const = default;
};

// Views into the table, valid as long as it lives.
struct WordMeaningView {
    std::string_view base;   // the lemma; the looked-up word itself when it is its own base
    std::vector<WordSense> senses;
    bool operator==(WordMeaningView const&) const = default;
};

class MeaningsTable {
public:
    // The table, or what is wrong with the text: a damaged or foreign asset is refused whole, so a
    // lookup never meets a broken line.
    static Result<MeaningsTable> parse(std::string text);

    // None when the asset has nothing for the word.
    std::optional<WordMeaningView> lookup(std::string_view word) const;

    // The licence notice of the dictionary the asset was made from, as lines ending in line feeds.
    std::string const& licence() const { return m_licence; }

    std::size_t wordCount() const { return m_words.size(); }
    std::size_t entryCount() const { return m_entries.size(); }

private:
    struct WordLine {
        std::string_view word;
        std::uint32_t entry;
    };
    // Held apart so that the views into it stay where they are when the table moves.
    std::shared_ptr<std::string const> m_text;
    std::vector<std::string_view> m_entries;   // each entry's line
    std::vector<WordLine> m_words;             // in byte order
    std::string m_licence;
};

// The name the card shows for a part of speech: "noun", "verb", "adjective", "adverb".
std::string_view partName(WordPart);

}
