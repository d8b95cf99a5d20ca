// InMemoryKeyValueStore: a KeyValueStore that lives as long as the object, for tests, tools and the
// fuzzer. It never fails; tests/support has a double that does.
#pragma once

#include "platform/KeyValueStore.h"

#include <map>

namespace lexorb {

class InMemoryKeyValueStore final : public KeyValueStore {
public:
    Result<std::optional<std::string>> read(std::string_view key) const override
    {
        auto entry = m_map.find(key);
        if (entry == m_map.end())
            return std::optional<std::string> {};
        return std::optional<std::string> { entry->second };
    }

    Result<Ok> write(std::string_view key, std::string_view value) override
    {
        m_map.insert_or_assign(std::string(key), std::string(value));
        return Ok {};
    }

    Result<Ok> remove(std::string_view key) override
    {
        if (auto entry = m_map.find(key); entry != m_map.end())
            m_map.erase(entry);
        return Ok {};
    }

    // Sorted, as the map keeps them.
    Result<std::vector<std::string>> keys() const override
    {
        std::vector<std::string> keys;
        keys.reserve(m_map.size());
        for (auto const& entry : m_map)
            keys.push_back(entry.first);
        return keys;
    }

private:
    std::map<std::string, std::string, std::less<>> m_map;
};

}
