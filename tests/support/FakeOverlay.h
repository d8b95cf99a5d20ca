// Doubles for the effect overlay's seams: an OverlaySurface that records its drawing and whether it is
// shown, and a DisplayWatch whose page visibility, reduced-motion preference and notices a test sets.
#pragma once

#include "platform/DisplayWatch.h"
#include "platform/OverlaySurface.h"
#include "tests/support/RecordingDrawingContext.h"

#include <functional>
#include <string>
#include <vector>

namespace lexorb::testing {

class RecordingOverlaySurface final : public OverlaySurface {
public:
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void resize(int width, int height) override
    {
        this->width = std::max(1, width);
        this->height = std::max(1, height);
        drawing.calls.push_back("resize " + std::to_string(this->width) + "x" + std::to_string(this->height));
    }
    DrawingContext& context() override { return drawing; }

    RecordingDrawingContext drawing;
    bool shown { false };
    int width { 1 };
    int height { 1 };
};

class FakeDisplayWatch final : public DisplayWatch {
public:
    bool pageHidden() const override { return hidden; }
    bool prefersReducedMotion() const override { return reducedMotion; }
    void onResize(std::function<void()> listener) override { m_resize.push_back(std::move(listener)); }
    void onVisible(std::function<void()> listener) override { m_visible.push_back(std::move(listener)); }
    void onHidden(std::function<void()> listener) override { m_hidden.push_back(std::move(listener)); }

    void resized()
    {
        for (auto& listener : m_resize)
            listener();
    }
    // The page shows again.
    void show()
    {
        hidden = false;
        for (auto& listener : m_visible)
            listener();
    }

    // The page is hidden.
    void hide()
    {
        hidden = true;
        for (auto& listener : m_hidden)
            listener();
    }

    bool hidden { false };
    bool reducedMotion { false };

private:
    std::vector<std::function<void()>> m_resize;
    std::vector<std::function<void()>> m_visible;
    std::vector<std::function<void()>> m_hidden;
};

}
