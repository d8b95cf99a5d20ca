// Dictionary: the word list that decides what counts as a bonus word. Absent until the background
// load succeeds, then complete; there is no partly loaded state and it never goes back.
#pragma once

#include "game/core/ReadySignal.h"
#include "game/core/WordSet.h"
#include "platform/AssetSource.h"

#include <memory>
#include <string_view>

namespace lexorb {

class Dictionary {
public:
    Dictionary();

    // Starts the one load of the word-list asset; later calls only return the same signal. The set is
    // built when the text arrives and published in one step. A failed read leaves the Dictionary
    // absent for good; nothing retries and nothing is reported.
    ReadySignal& loadDictionary(AssetSource&, std::string_view assetPath);
    // Completes when the load has ended, whether or not it succeeded.
    ReadySignal& dictReady() { return m_state->ready; }

    bool hasDictionary() const { return m_state->words != nullptr; }
    // False while absent; otherwise exact, case-sensitive membership.
    bool isWord(std::string_view word) const { return m_state->words && m_state->words->contains(word); }

    // Publishes a list built from text at hand (tests, tools, a host that embeds the list).
    void loadFromText(std::string_view text);

    WordSet const* words() const { return m_state->words.get(); }

private:
    // Shared with the pending read, so a read that finishes after the Dictionary is gone lands nowhere.
    struct State {
        std::unique_ptr<WordSet const> words;
        ReadySignal ready;
        bool started { false };
    };
    static void publish(State&, std::string_view text);

    std::shared_ptr<State> m_state;
};

}
