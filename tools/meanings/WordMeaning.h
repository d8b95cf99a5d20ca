// WordMeaning: a game word's base form and its few senses, found in WordNet by WordNet's own rules
// for inflected forms: its lists of irregular forms first, then its suffix rules ("studies" ->
// "study", "wiser" -> "wise", "largest" -> "large"), each candidate kept only when WordNet has it
// as a lemma of that part of speech.
#pragma once

#include "tools/meanings/WordNetDictionary.h"

#include <string>
#include <string_view>
#include <vector>

namespace lexorb::tools {

// The lemmas `word` may be a form of in one part of speech: itself when it is a lemma, then the bases
// its irregular-form list gives, or else the first base a suffix rule gives.
std::vector<std::string> baseFormsOf(std::string_view word, PartOfSpeech, WordNetDictionary const&);

struct Sense {
    PartOfSpeech part { PartOfSpeech::Noun };
    std::string gloss;
    bool operator==(Sense const&) const = default;
};

struct WordMeaning {
    std::string base;   // the lemma the senses are of; empty when WordNet has nothing for the word
    std::vector<Sense> senses;
    bool operator==(WordMeaning const&) const = default;
};

inline constexpr std::size_t mostSenses = 3;

// The meaning of a game word. Of the lemmas it may be a form of, the one the tagged corpus saw most
// often in the parts of speech where the word is its form wins ("found" is first of all "find");
// ties go to the word itself. Its senses come in turn from each of those parts of speech, the most
// seen first, each part's most used sense first, at most `mostSenses`.
WordMeaning meaningOf(std::string_view word, WordNetDictionary const&);

// A gloss cut to its definitions: the quoted examples after them are left out.
std::string shortGloss(std::string_view gloss);

}
