// MeaningsLoader: fetches the meanings asset the first time a card asks for it and never before, so
// the page's first load carries none of it. Asks made while it is on its way wait for it and are
// answered together; a failed load is told to them, and the next ask tries again.
#pragma once

#include "base/LifetimeGuard.h"
#include "game/meanings/MeaningsTable.h"
#include "platform/AssetSource.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {

class MeaningsLoader {
public:
    enum class State { NotLoaded, Loading, Ready, Failed };

    // The table, or why there is none; the table lives as long as the loader.
    using Done = std::function<void(Result<MeaningsTable const*>)>;

    MeaningsLoader(AssetSource&, std::string assetPath);

    // Runs `done` once the table is there: at once when it already is, else when the load ends
    // (always later than this call).
    void whenReady(Done done);

    State state() const { return m_state; }
    MeaningsTable const* table() const { return m_table ? &*m_table : nullptr; }

private:
    void finish(Result<std::string> text);

    AssetSource& m_assets;
    std::string m_assetPath;
    State m_state { State::NotLoaded };
    std::optional<MeaningsTable> m_table;
    std::vector<Done> m_waiting;
    LifetimeGuard m_guard;
};

}
