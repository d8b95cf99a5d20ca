/*
 * Drives one page canvas through its context number: it is opened and hidden at construction, and
 * later shown, hidden or resized.
 */
#include "platform/web/WebOverlaySurface.h"

#include <algorithm>

extern "C" {
int lexorb_overlayOpen();
void lexorb_overlayShow(int id, int shown);
void lexorb_canvasResize(int id, int width, int height);
}

namespace lexorb::web {

WebOverlaySurface::WebOverlaySurface()
    : m_context(lexorb_overlayOpen())
{
    hide();
}

void WebOverlaySurface::show() { lexorb_overlayShow(m_context.id(), 1); }
void WebOverlaySurface::hide() { lexorb_overlayShow(m_context.id(), 0); }

void WebOverlaySurface::resize(int width, int height)
{
    // Each side is at least 1, so a request for 0 by 600 gives 1 by 600.
    lexorb_canvasResize(m_context.id(), std::max(1, width), std::max(1, height));
}

}
