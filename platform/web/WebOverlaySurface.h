// The page's OverlaySurface: the transparent canvas #fx above every game layer (pointer-events: none
// in style.css), sized in CSS pixels: its backing store is never scaled for the pixel ratio.
#pragma once

#include "platform/OverlaySurface.h"
#include "platform/web/CanvasContext.h"

namespace lexorb::web {

class WebOverlaySurface final : public OverlaySurface {
public:
    WebOverlaySurface();
    WebOverlaySurface(WebOverlaySurface const&) = delete;
    WebOverlaySurface& operator=(WebOverlaySurface const&) = delete;

    void show() override;
    void hide() override;
    void resize(int width, int height) override;
    DrawingContext& context() override { return m_context; }

private:
    CanvasContext m_context;
};

}
