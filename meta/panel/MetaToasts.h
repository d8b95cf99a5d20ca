// MetaToasts: the meta layer's own toasts, above the panel, and its full-window notice. They join the
// page's one stack of toasts when given it (the game's go there too), so at most two show, whoever
// raised them: before one is added the oldest go until fewer than two remain. Each fades 2600 ms after
// it appeared and is gone at 3100 ms. Texts are always plain text.
#pragma once

#include "common/Toasts.h"

#include <memory>
#include <string>

namespace lexorb {

inline constexpr ToastColumn metaToastColumn { "meta-toasts", "meta-toast", 2600, 3100 };

class MetaToasts {
public:
    static constexpr char noticeId[] = "meta-notice";

    // Without a stack of the page's, the meta layer keeps one of its own.
    MetaToasts(UiSurface& surface, Timers& timers, Toasts* stack = nullptr)
        : m_surface(surface)
        , m_own(stack ? nullptr : std::make_unique<Toasts>(surface, timers, metaToastColumn))
        , m_toasts(stack ? *stack : *m_own)
    {
    }

    void show(std::string const& text) { m_toasts.show(text, metaToastColumn); }
    // The notice stays until the program restarts or it is cleared; a later one replaces its text.
    void notice(std::string const& text);
    // Hides the notice, so that the window takes presses again.
    void clearNotice();
    // The ids of the stack's toasts in the page, oldest first.
    std::deque<std::string> const& live() const { return m_toasts.live(); }

private:
    UiSurface& m_surface;
    std::unique_ptr<Toasts> m_own;
    Toasts& m_toasts;
};

}
