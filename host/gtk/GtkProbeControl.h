// GtkProbeControl: what a test build's probe may do to the window and its page (see HostProbe.h),
// done on GTK and WebKitGTK. The shipped program has no probe, and nothing calls this then.
#pragma once

#include "host/CommandBridge.h"
#include "host/HostProbe.h"
#include "host/gtk/GtkWindowParts.h"

#include <string>

namespace lexorb {

class GtkProbeControl final : public ProbeControl {
public:
    // Both must outlive the control; `parts` may change meanwhile.
    GtkProbeControl(GtkWindowParts const& parts, CommandBridge const& bridge)
        : m_parts(parts)
        , m_bridge(bridge)
    {
    }

    // True once for the address the last load() asked for: the one navigation outside the content
    // that the window lets in.
    bool takeHostLoad(std::string const& uri);

    void evaluate(std::string const& body, std::function<void(Result<std::string>)> done) override;
    void load(std::string const& uri) override;
    WindowFacts windowFacts() const override;
    void requestDefaultSize(LogicalSize) override;
    void terminateWebProcess() override;
    void close() override;
    std::string bridgeKey() const override { return m_bridge.key().text(); }

private:
    GtkWindowParts const& m_parts;
    CommandBridge const& m_bridge;
    std::string m_hostLoad;
};

}
