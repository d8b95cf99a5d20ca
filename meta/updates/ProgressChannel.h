// ProgressChannel: the page's end of a progress channel from the host. Messages carry an index and
// may arrive out of order; each is handed on only once all before it have been, and the channel
// ends with an end message (once everything before that has come too).
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

namespace lexorb {

class ProgressChannel {
public:
    using Message = std::function<void(nlohmann::ordered_json const&)>;

    explicit ProgressChannel(Message onMessage = nullptr) : m_onMessage(std::move(onMessage)) { }

    // One message as the host sent it: {"index": n, "message": …} or {"index": n, "end": true}.
    // Anything else is ignored.
    void receive(nlohmann::ordered_json const&);
    bool ended() const { return m_ended; }

private:
    Message m_onMessage;
    std::map<std::int64_t, nlohmann::ordered_json> m_waiting;
    std::int64_t m_next { 0 };
    bool m_ended { false };
};

}
