/*
 * Keeps one asset read in flight at most and queues callbacks in m_waiting until finish has parsed
 * the text, stored the outcome in m_state and answered them in order of asking.
 */
#include "game/meanings/MeaningsLoader.h"

namespace lexorb {

MeaningsLoader::MeaningsLoader(AssetSource& assets, std::string assetPath)
    : m_assets(assets)
    , m_assetPath(std::move(assetPath))
{
}

void MeaningsLoader::whenReady(Done done)
{
    if (m_state == State::Ready) {
        done(&*m_table);
        return;
    }
    m_waiting.push_back(std::move(done));
    if (m_state == State::Loading)
        return;
    m_state = State::Loading;
    m_assets.readText(m_assetPath, m_guard.bind([this](Result<std::string> text) { finish(std::move(text)); }));
}

void MeaningsLoader::finish(Result<std::string> text)
{
    Result<MeaningsTable const*> outcome = Error { "" };
    if (!text) {
        m_state = State::Failed;
        outcome = text.error();
    } else if (auto table = MeaningsTable::parse(std::move(text).value()); !table) {
        m_state = State::Failed;
        outcome = table.error();
    } else {
        // Stored before its address is taken, so waiters get a pointer to the loader's own table
        // and not to the local one that dies here.
        m_table = std::move(table).value();
        m_state = State::Ready;
        outcome = &*m_table;
    }
    // A waiter may ask again from its callback, which starts a new load after a failure.
    auto waiting = std::exchange(m_waiting, {});
    for (Done& done : waiting)
        done(outcome);
}

}
