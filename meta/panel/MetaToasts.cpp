#include "meta/panel/MetaToasts.h"

#include "game/ui/Markup.h"

#include <algorithm>

namespace lexorb {

MetaToasts::MetaToasts(UiSurface& surface, Timers& timers)
    : m_surface(surface)
    , m_timers(timers)
{
}

void MetaToasts::show(std::string const& text)
{
    while (m_live.size() >= static_cast<std::size_t>(most)) {
        m_surface.remove(m_live.front());
        m_live.pop_front();
    }
    std::string id = "meta-toast-" + std::to_string(++m_made);
    Markup out;
    out.element("div", { { "class", "meta-toast" }, { "id", id } }, text);
    m_surface.appendHtml(layerId, out.html());
    m_live.push_back(id);

    m_timers.after(leaveAfterMs, m_guard.bind([this, id] {
        if (std::find(m_live.begin(), m_live.end(), id) != m_live.end())
            m_surface.setClass(id, "leaving", ClassState::On);
    }));
    m_timers.after(removeAfterMs, m_guard.bind([this, id] { removeToast(id); }));
}

void MetaToasts::removeToast(std::string const& id)
{
    auto found = std::find(m_live.begin(), m_live.end(), id);
    if (found == m_live.end())
        return;   // pushed out earlier by a newer toast
    m_surface.remove(id);
    m_live.erase(found);
}

void MetaToasts::notice(std::string const& text)
{
    Markup out;
    out.open("div", { { "class", "meta-notice-box" }, { "role", "alert" } });
    out.empty("div", { { "class", "meta-spinner" }, { "aria-hidden", "true" } });
    out.element("p", { { "class", "meta-notice-text" } }, text);
    out.element("p", { { "class", "meta-line" } }, "This takes a few seconds. Your progress is safe.");
    out.close("div");
    m_surface.setHtml(noticeId, out.html());
    m_surface.setClass(noticeId, "hidden", ClassState::Off);
}

}
