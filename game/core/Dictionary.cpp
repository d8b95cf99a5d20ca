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
        if (auto state = weakState.lock())
            finish(*state, std::move(text));
    });
    return m_state->ready;
}

void Dictionary::loadFromText(std::string text)
{
    m_state->started = true;
    finish(*m_state, std::move(text));
}

void Dictionary::finish(State& state, Result<std::string> text)
{
    if (text && !state.words) {
        auto words = WordSet::fromText(std::move(text).value());
        if (words)
            state.words = std::make_unique<WordSet const>(std::move(words).value());
    }
    state.ready.complete();
}

}
