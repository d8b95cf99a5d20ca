// WindowSpec: how the host's one window looks and behaves when it is created.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lexorb {

struct LogicalSize {
    int width { 0 };
    int height { 0 };
    bool operator==(LogicalSize const&) const = default;
};

struct Rgba {
    std::uint8_t red { 0 }, green { 0 }, blue { 0 }, alpha { 0xff };
    bool operator==(Rgba const&) const = default;
};

enum class ZoomKeys { Off, On };
enum class BrowserKeys { Off, On };

struct WindowSpec {
    std::string label;
    std::string title;
    LogicalSize innerSize;
    LogicalSize minimumInnerSize;
    std::optional<LogicalSize> maximumInnerSize;   // none: the window may grow to fill the screen
    bool centred { true };
    bool resizable { true };
    Rgba background;                               // painted behind the page and before it loads
    ZoomKeys zoomKeys { ZoomKeys::Off };
    BrowserKeys browserKeys { BrowserKeys::On };

    bool operator==(WindowSpec const&) const = default;
};

}
