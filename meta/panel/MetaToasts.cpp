/*
 * Fills the notice's element with a newly built box and then takes off its hidden class, or hides
 * the element again and empties it; text goes in through the markup builder's element call, before
 * the box is shown.
 */
#include "meta/panel/MetaToasts.h"

#include "common/Markup.h"

namespace lexorb {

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

void MetaToasts::clearNotice()
{
    m_surface.setClass(noticeId, "hidden", ClassState::On);
    m_surface.setHtml(noticeId, "");
}

}
