// JsonCapture: builds one JSON value from a stream of SAX events, for the parts of a record that a
// streaming reader does not know and must carry along unchanged.
#pragma once

#include "meta/json/StoredJson.h"

#include <string>
#include <vector>

namespace lexorb {

class JsonCapture {
public:
    // Starts a value that opens with an object or a list.
    void startObject() { open(OrderedJson::object()); }
    void startArray() { open(OrderedJson::array()); }
    void key(std::string key) { m_key = std::move(key); }
    void scalar(OrderedJson value) { place(std::move(value)); }
    // Closes the innermost container; true when that was the value's own, so the value is complete.
    bool end()
    {
        m_open.pop_back();
        return m_open.empty();
    }
    OrderedJson take() { return std::move(m_root); }

private:
    void open(OrderedJson container)
    {
        OrderedJson* placed = place(std::move(container));
        m_open.push_back(placed);
    }
    OrderedJson* place(OrderedJson value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        OrderedJson& parent = *m_open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A repeated key keeps its first place and takes the later value, as a parsed object does.
        OrderedJson& slot = parent[m_key];
        slot = std::move(value);
        return &slot;
    }

    OrderedJson m_root;
    std::vector<OrderedJson*> m_open;   // the containers not yet closed, innermost last
    std::string m_key;
};

}
