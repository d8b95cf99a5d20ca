// JsonWriter: compact JSON text written piece by piece, for records written after every change. It
// writes what nlohmann's compact dump writes for the same values, without building a tree first.
#pragma once

#include "meta/json/StoredJson.h"

#include <array>
#include <cassert>
#include <charconv>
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
        assert(m_depth < maxDepth);
        text += bracket;
        m_first[m_depth++] = true;
        return *this;
    }
    void close(char bracket)
    {
        text += bracket;
        --m_depth;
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
        if (!m_first[m_depth - 1])
            text += ',';
        m_first[m_depth - 1] = false;
        return *this;
    }
    void number(std::int64_t value)
    {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text.append(digits, end);
    }
    void boolean(bool value) { text += value ? "true" : "false"; }
    // A list of numbers, written straight out: the records hold thousands of them.
    void tiers(std::vector<int> const& list)
    {
        text += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0)
                text += ',';
            number(list[i]);
        }
        text += ']';
    }
    void string(std::string_view value);
    // The members of `object` whose names are not among `known`, as nlohmann writes them.
    void unknown(OrderedJson const& object, std::initializer_list<std::string_view> known);

private:
    // Records nest four deep at most; written members of unknown shape do not pass through here.
    static constexpr int maxDepth = 16;
    std::array<bool, maxDepth> m_first {};   // per open container: no element written yet
    int m_depth { 0 };
};

}
