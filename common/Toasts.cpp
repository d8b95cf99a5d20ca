/*
 * Keeps the ids of the showing toasts in a queue, oldest in front, in step with their elements in
 * the page. show() makes room, adds the element and starts two timers. Pushing a toast out does
 * not cancel its timers, so both look the id up again before they act.
 */
#include "common/Toasts.h"

#include "common/Markup.h"

#include <algorithm>

namespace lexorb {

Toasts::Toasts(UiSurface& surface, Timers& timers, ToastColumn column)
    : m_surface(surface)
    , m_timers(timers)
    , m_column(column)
{
}

void Toasts::show(std::string const& text, ToastColumn const& kind)
{
    while (m_live.size() >= static_cast<std::size_t>(most)) {
        m_surface.remove(m_live.front());
        m_live.pop_front();
    }
    // One count for every kind: an id never names two toasts of the stack.
    std::string id = kind.className + ("-" + std::to_string(++m_made));
    Markup out;
    out.element("div", { { "class", kind.className }, { "id", id } }, text);
    m_surface.appendHtml(kind.layerId, out.html());
    m_live.push_back(id);

    // With gameToastColumn the class is set at 1800 ms and the element goes at 2300, which leaves
    // 500 ms for the 0.4 s fade.
    m_timers.after(kind.leaveAfterMs, m_guard.bind([this, id] {
        if (std::find(m_live.begin(), m_live.end(), id) != m_live.end())
            m_surface.setClass(id, "leaving", ClassState::On);
    }));
    m_timers.after(kind.removeAfterMs, m_guard.bind([this, id] { removeToast(id); }));
}

void Toasts::removeToast(std::string const& id)
{
    auto found = std::find(m_live.begin(), m_live.end(), id);
    if (found == m_live.end())
        return;   // pushed out earlier by a newer toast
    m_surface.remove(id);
    m_live.erase(found);
}

}
