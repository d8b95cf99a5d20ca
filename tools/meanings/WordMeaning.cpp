#include "tools/meanings/WordMeaning.h"

#include <algorithm>

namespace lexorb::tools {

namespace {

struct SuffixRule {
    std::string_view suffix;
    std::string_view replacement;
};

// WordNet's detachment rules, in its order.
std::vector<SuffixRule> const& rulesOf(PartOfSpeech part)
{
    static std::vector<SuffixRule> const noun { { "s", "" }, { "ses", "s" }, { "xes", "x" }, { "zes", "z" }, { "ches", "ch" },
        { "shes", "sh" }, { "men", "man" }, { "ies", "y" } };
    static std::vector<SuffixRule> const verb { { "s", "" }, { "ies", "y" }, { "es", "e" }, { "es", "" }, { "ed", "e" },
        { "ed", "" }, { "ing", "e" }, { "ing", "" } };
    static std::vector<SuffixRule> const adjective { { "er", "" }, { "est", "" }, { "er", "e" }, { "est", "e" } };
    static std::vector<SuffixRule> const none;
    switch (part) {
    case PartOfSpeech::Noun: return noun;
    case PartOfSpeech::Verb: return verb;
    case PartOfSpeech::Adjective: return adjective;
    case PartOfSpeech::Adverb: return none;
    }
    return none;
}

// The base a suffix rule gives, when WordNet has it as a lemma.
std::string ruleBase(std::string_view word, PartOfSpeech part, WordNetDictionary const& dictionary)
{
    // A noun ending in "ss" (glass, moss) is no plural, and the rules never leave less than one letter.
    if (part == PartOfSpeech::Noun && (word.ends_with("ss") || word.size() <= 2))
        return {};
    for (SuffixRule const& rule : rulesOf(part)) {
        if (!word.ends_with(rule.suffix) || word.size() <= rule.suffix.size())
            continue;
        std::string base(word.substr(0, word.size() - rule.suffix.size()));
        base += rule.replacement;
        if (base != word && dictionary.lemma(base, part))
            return base;
    }
    return {};
}

}

std::vector<std::string> baseFormsOf(std::string_view word, PartOfSpeech part, WordNetDictionary const& dictionary)
{
    std::vector<std::string> bases;
    auto add = [&](std::string_view base) {
        if (dictionary.lemma(base, part) && std::find(bases.begin(), bases.end(), base) == bases.end())
            bases.emplace_back(base);
    };
    add(word);
    if (auto const* irregular = dictionary.irregular(word, part)) {
        for (std::string const& base : *irregular)
            add(base);
    } else if (std::string base = ruleBase(word, part, dictionary); !base.empty()) {
        add(base);
    }
    return bases;
}

std::string shortGloss(std::string_view gloss)
{
    // Examples are quoted and follow the definitions after "; ".
    std::size_t example = gloss.find("; \"");
    if (example != std::string_view::npos)
        gloss = gloss.substr(0, example);
    else if (gloss.starts_with('"'))
        gloss = {};
    while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == ';'))
        gloss.remove_suffix(1);
    return std::string(gloss);
}

WordMeaning meaningOf(std::string_view word, WordNetDictionary const& dictionary)
{
    // Each candidate lemma with the parts of speech in which the word is one of its forms.
    struct Candidate {
        std::string lemma;
        std::vector<PartOfSpeech> parts;
        int seen { 0 };
    };
    std::vector<Candidate> candidates;
    for (PartOfSpeech part : allPartsOfSpeech) {
        for (std::string const& base : baseFormsOf(word, part, dictionary)) {
            auto found = std::find_if(candidates.begin(), candidates.end(), [&](Candidate const& c) { return c.lemma == base; });
            if (found == candidates.end())
                found = candidates.insert(candidates.end(), Candidate { base, {}, 0 });
            found->parts.push_back(part);
            found->seen += dictionary.lemma(base, part)->taggedSenses;
        }
    }
    if (candidates.empty())
        return {};
    // Stable: among equals the word itself, which comes first when it is a lemma, wins.
    std::stable_sort(candidates.begin(), candidates.end(), [](Candidate const& a, Candidate const& b) { return a.seen > b.seen; });
    Candidate& chosen = candidates.front();
    std::stable_sort(chosen.parts.begin(), chosen.parts.end(), [&](PartOfSpeech a, PartOfSpeech b) {
        return dictionary.lemma(chosen.lemma, a)->taggedSenses > dictionary.lemma(chosen.lemma, b)->taggedSenses;
    });

    WordMeaning meaning { chosen.lemma, {} };
    // In turn from each part of speech: the first sense of each, then the second, and so on.
    for (std::size_t rank = 0; meaning.senses.size() < mostSenses; ++rank) {
        bool anyLeft = false;
        for (PartOfSpeech part : chosen.parts) {
            auto const& synsets = dictionary.lemma(chosen.lemma, part)->synsets;
            if (rank >= synsets.size())
                continue;
            anyLeft = true;
            std::string gloss = shortGloss(dictionary.gloss(part, synsets[rank]));
            if (!gloss.empty() && meaning.senses.size() < mostSenses)
                meaning.senses.push_back({ part, std::move(gloss) });
        }
        if (!anyLeft)
            break;
    }
    if (meaning.senses.empty())
        return {};
    return meaning;
}

}
