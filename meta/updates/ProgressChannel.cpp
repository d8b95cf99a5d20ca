// A progress channel's ordered delivery; see ProgressChannel.h.
#include "meta/updates/ProgressChannel.h"

namespace lexorb {

void ProgressChannel::receive(nlohmann::ordered_json const& packet)
{
    if (m_ended || !packet.is_object())
        return;
    auto index = packet.find("index");
    // An index below m_next has already been handed on, so a repeat is dropped.
    if (index == packet.end() || !index->is_number_integer() || index->get<std::int64_t>() < m_next)
        return;
    m_waiting[index->get<std::int64_t>()] = packet;
    // With 0 handed on and 2 waiting, the arrival of 1 delivers 1 and then 2. m_next moves on
    // before the callback runs, so a nested receive finds the state up to date.
    for (auto ready = m_waiting.find(m_next); ready != m_waiting.end(); ready = m_waiting.find(m_next)) {
        nlohmann::ordered_json next = std::move(ready->second);
        m_waiting.erase(ready);
        ++m_next;
        if (next.value("end", false) == true) {
            m_ended = true;
            m_waiting.clear();
            return;
        }
        if (m_onMessage && next.contains("message"))
            m_onMessage(next["message"]);
    }
}

}
