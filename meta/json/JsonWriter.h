// JsonWriter: compact JSON text written piece by piece, for records written after every change. It
// writes what nlohmann's compact dump writes for the same values, without building a tree first.
#pragma once

#include "meta/json/StoredJson.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

struct JsonWriter {
    std::string text;

    JsonWriter& open(char bracket)
    {
        text += bracket;
        m_first.push_back(true);
        return *this;
    }
    void close(char bracket)
    {
        text += bracket;
        m_first.pop_back();
    }
    // Before each member of an object.
    JsonWriter& key(std::string_view name)
    {
        item();
        string(name);
        text += ':';
        return *this;
    }
    // Before each element of a list.
    JsonWriter& item()
    {
        if (!m_first.back())
            text += ',';
        m_first.back() = false;
        return *this;
    }
    void number(std::int64_t value) { text += std::to_string(value); }
    void boolean(bool value) { text += value ? "true" : "false"; }
    void tiers(std::vector<int> const& list)
    {
        open('[');
        for (int tier : list)
            item().number(tier);
        close(']');
    }
    void string(std::string_view value);
    // The members of `object` whose names are not among `known`, as nlohmann writes them.
    void unknown(OrderedJson const& object, std::initializer_list<std::string_view> known);

private:
    std::vector<bool> m_first;   // per open container: no element written yet
};

}
