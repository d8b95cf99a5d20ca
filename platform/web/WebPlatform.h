// The page's implementations of the platform seams, over the browser calls of library.js. All of
// their state is one WebPlatform object, reached from the browser's callbacks through one pointer.
//
// [X] KeyValueStore (localStorage)  [X] AssetSource (fetch)  [X] Timers  [X] FrameScheduler
// [X] GameWindow  [X] RandomSource (Math.random)  [X] SecureRandom (crypto.getRandomValues)  [X] input events into a GameInput  [X] DisplayWatch
#pragma once

#include "platform/AssetSource.h"
#include "platform/DisplayWatch.h"
#include "platform/FrameScheduler.h"
#include "platform/GameInput.h"
#include "platform/GameWindow.h"
#include "platform/KeyValueStore.h"
#include "platform/RandomSource.h"
#include "platform/SecureRandom.h"
#include "platform/Timers.h"

#include <functional>
#include <map>

namespace lexorb::web {

class WebKeyValueStore final : public KeyValueStore {
public:
    Result<std::optional<std::string>> read(std::string_view key) const override;
    Result<Ok> write(std::string_view key, std::string_view value) override;
    Result<Ok> remove(std::string_view key) override;
    Result<std::vector<std::string>> keys() const override;
};

class WebRandomSource final : public RandomSource {
public:
    double nextUnit() override;
};

class WebSecureRandom final : public SecureRandom {
public:
    Result<Ok> fill(std::span<std::uint8_t> bytes) override;
};

// Owns the callbacks the browser will call back into. Exactly one exists while the page runs.
class WebPlatform final : public AssetSource, public Timers, public FrameScheduler, public GameWindow, public DisplayWatch {
public:
    WebPlatform();
    ~WebPlatform() override;

    // AssetSource
    void readText(std::string_view path, TextHandler done) override;
    // Timers
    void after(int ms, std::function<void()> callback) override;
    TimerId every(int ms, std::function<void()> callback) override;
    void cancel(TimerId) override;
    // FrameScheduler
    double now() const override;
    FrameRequestId requestFrame(std::function<void(double)> callback) override;
    void cancelFrame(FrameRequestId) override;
    // GameWindow
    Size innerSize() const override;
    double devicePixelRatio() const override;
    void setBackingStoreSize(int width, int height) override;
    void capturePointer(int pointerId) override;
    std::string pageQuery() const override;
    // DisplayWatch
    bool pageHidden() const override;
    bool prefersReducedMotion() const override;
    void onResize(std::function<void()> listener) override;
    void onVisible(std::function<void()> listener) override;
    // Heard through listen()'s page-hide events: nothing runs before listen().
    void onHidden(std::function<void()> listener) override;

    // Starts listening for input; events go to `input` from then on. `gestureStarted` runs first on
    // every press, key and touch release anywhere in the page (audio may only start inside one).
    void listen(GameInput& input, std::function<void()> gestureStarted);

    // Called from the browser (see the extern "C" entry points).
    void textArrived(int requestId, Result<std::string> text);
    void timerFired(int timerId);
    void frameArrived(double time);
    void displayResized();
    void pageVisible();
    void pageWasHidden();
    GameInput* input() { return m_input; }
    void gestureStarted()
    {
        if (m_gestureStarted)
            m_gestureStarted();
    }

    static WebPlatform* instance();

private:
    int m_nextId { 1 };
    std::map<int, TextHandler> m_pendingTexts;
    struct Timer {
        std::function<void()> callback;
        int intervalHandle { 0 };   // the browser's handle of a repeating timer; 0 for a one-shot
    };
    std::map<int, Timer> m_timers;
    using FrameCallbacks = std::vector<std::pair<FrameRequestId, std::function<void(double)>>>;
    FrameCallbacks m_frameCallbacks;
    FrameCallbacks m_deliveringFrames;   // the frame's callbacks not yet run, while it is delivered
    int m_frameHandle { 0 };             // the browser's pending animation-frame request; 0 for none
    std::vector<std::function<void()>> m_resizeListeners;
    std::vector<std::function<void()>> m_visibleListeners;
    std::vector<std::function<void()>> m_hiddenListeners;
    bool m_watchingDisplay { false };
    void watchDisplay();
    GameInput* m_input { nullptr };
    std::function<void()> m_gestureStarted;
};

}
