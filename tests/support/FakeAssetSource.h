// FakeAssetSource: hands over asset texts when the test says so, like a fetch that is still in flight.
#pragma once

#include "platform/AssetSource.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lexorb::testing {

class FakeAssetSource final : public AssetSource {
public:
    void readText(std::string_view path, TextHandler done) override
    {
        m_pending.push_back({ std::string(path), std::move(done) });
    }

    // Answers every pending read: with the stored text, or with an error for an unknown path.
    void deliver()
    {
        auto pending = std::exchange(m_pending, {});
        for (auto& [path, done] : pending) {
            auto text = texts.find(path);
            if (text == texts.end())
                done(Error { "no asset " + path });
            else
                done(text->second);
        }
    }

    std::size_t pendingCount() const { return m_pending.size(); }

    std::map<std::string, std::string> texts;

private:
    std::vector<std::pair<std::string, TextHandler>> m_pending;
};

}
