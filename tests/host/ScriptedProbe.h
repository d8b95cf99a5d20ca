// ScriptedProbe: runs a list of steps in the host once its page has loaded and writes one JSON line
// per result to stdout, for the window tests to read. Test builds only.
#pragma once

#include "host/HostProbe.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

namespace lexorb::test {

class ScriptedProbe final : public HostProbe {
public:
    // `steps`: [{"do": "eval", "js": body}, {"do": "window"}, {"do": "resize", "width", "height"},
    // {"do": "wait", "ms"}, {"do": "load", "uri"}, {"do": "memory"}, {"do": "cpu", "also": [pid…]},
    // {"do": "close"}, {"do": "terminate"}, {"do": "raise", "signal"}, {"do": "killWebProcess"},
    // {"do": "waitPresented"}].
    // "cpu" reports the processor time used so far by the program's processes (and by the processes
    // "also" names, apart), with a monotonic time beside it.
    // "%KEY%" in a body is replaced by the bridge key; "terminate" runs as soon as the window exists;
    // "load" and "killWebProcess" go on at the next finished load; "waitPresented" goes on once a
    // second start has asked this one to come to the front.
    explicit ScriptedProbe(nlohmann::json steps, ProbeSettings settings = {})
        : m_steps(std::move(steps))
        , m_settings(std::move(settings))
    {
    }

    ProbeSettings settings() const override { return m_settings; }

    void windowCreated(ProbeControl&) override;
    void pageLoaded(ProbeControl&, std::string const& uri) override;
    bool replacesDialog(std::string const& text) override;
    void presented(ProbeControl&) override;

    static void report(nlohmann::json const& line);

private:
    void next(ProbeControl&);
    void killWebProcesses();

    nlohmann::json m_steps;
    ProbeSettings m_settings;
    std::size_t m_at { 0 };
    bool m_waitingForLoad { true };
    bool m_waitingForPresent { false };
    bool m_presented { false };
};

}
