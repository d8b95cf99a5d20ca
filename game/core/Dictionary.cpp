/*
 * Loads the word list from an asset or from text at hand. Both ways go through publish, which sets
 * the words before the ready signal completes, so whoever waits on the signal sees the final
 * result of that load.
 */
#include "game/core/Dictionary.h"

#include <string>

namespace lexorb {

Dictionary::Dictionary()
    : m_state(std::make_shared<State>())
{
}

ReadySignal& Dictionary::loadDictionary(AssetSource& assets, std::string_view assetPath)
{
    if (m_state->started)
        return m_state->ready;
    m_state->started = true;
    std::weak_ptr<State> weakState = m_state;
    assets.readText(assetPath, [weakState](Result<std::string> text) {
        auto state = weakState.lock();
        if (!state)
            return;
        if (text)
            publish(*state, text.value());
        state->ready.complete();
    });
    return m_state->ready;
}

void Dictionary::loadFromText(std::string_view text)
{
    m_state->started = true;
    publish(*m_state, text);
    m_state->ready.complete();
}

void Dictionary::publish(State& state, std::string_view text)
{
    if (state.words)
        return;   // loaded already; it never changes afterwards
    // Text that WordSet rejects leaves the words null, so a later loadFromText can still publish.
    auto words = WordSet::fromText(text);
    if (words)
        state.words = std::make_unique<WordSet const>(std::move(words).value());
}

}
