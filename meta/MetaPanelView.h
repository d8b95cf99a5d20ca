// MetaPanelView: the on-screen side of the meta layer as the layer itself sees it — the panel, the
// meta bar in the host's menu, the meta toasts and the notice. The layer holds one, made by the page
// (MetaServices::makePanel), so that the model stays free of markup and pictures.
#pragma once

#include "platform/GameInput.h"
#include "platform/UiSurface.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lexorb {

class MetaPanelView {
public:
    virtual ~MetaPanelView() = default;
    // The meta bar's markup for the host's main menu; its picture is painted by the next paint().
    virtual std::string menuHtml() = 0;
    // Opens the Daily gift page when a gift is waiting and the panel is hidden (never in debug mode).
    virtual void autoDaily() = 0;
    virtual void toast(std::string const& text) = 0;
    // A full-window notice that stays until the program restarts or clearNotice() takes it away.
    virtual void notice(std::string const& text) = 0;
    virtual void clearNotice() = 0;
    // A press on one of the meta bar's controls in the host's screens; false when it is not one.
    virtual bool press(UiPress const&) = 0;
    // Paints the pictures and sets the bars that the page now holds and that are not painted yet.
    virtual void paint() = 0;
    virtual bool isOpen() const = 0;
    // While open, brings the page on show to the current state (after a sync), patched in place so
    // that the focus, a field's text, the scroll and the pictures stay; else nothing.
    virtual void rebuild() = 0;
    // Sets the gem counts on show (the meta bar's, the open page's), rebuilding nothing.
    virtual void showGems(std::int64_t gems) = 0;
    // A key while the panel is open: Escape closes it; every other key keeps its platform action.
    virtual KeyOutcome key(std::string_view name) = 0;
};

}
