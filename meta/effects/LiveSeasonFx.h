// LiveSeasonFx: the ambient effect as it runs — a few dozen small pictures (snowflakes, petals, bats,
// suns …) drifting over the whole window on the OverlaySurface, on a frame loop of their own. Each
// kind's pictures are drawn once per `set` into 48 × 48 sprites; a frame only places scaled, turned
// copies of them. With reduced motion asked for by the system, no effect ever runs.
#pragma once

#include "base/LifetimeGuard.h"
#include "meta/effects/SeasonFx.h"
#include "platform/DisplayWatch.h"
#include "platform/DrawingSurface.h"
#include "platform/FrameScheduler.h"
#include "platform/GameWindow.h"
#include "platform/OverlaySurface.h"
#include "platform/RandomSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {

// What the effect draws on and runs by. The references must outlive it.
struct SeasonFxServices {
    OverlaySurface& surface;
    GameWindow const& window;
    DisplayWatch& display;
    FrameScheduler& frames;
    RandomSource& random;
};

struct Particle {
    double x { 0 };    // centre, in layout pixels
    double y { 0 };
    double vx { 0 };   // drift, pixels per second; positive vy falls
    double vy { 0 };
    double r { 0 };    // half the drawn size
    double rot { 0 };  // spin angle and speed, radians and radians per second
    double vr { 0 };
    int k { 0 };       // the sprite it shows
    double ph { 0 };   // phase of its sway, seconds
    bool operator==(Particle const&) const = default;
};

// Where a new particle starts: anywhere on the screen (when the effect starts) or just outside the
// edge it drifts in from (replacing one that left).
enum class Spawn { Initial, Entering };

class LiveSeasonFx final : public SeasonFx {
public:
    // Sizes the surface to the window, reads the reduced-motion preference once, and from then on
    // follows resizes and notes when the page shows again. The surface starts hidden.
    explicit LiveSeasonFx(SeasonFxServices);
    ~LiveSeasonFx() override;
    LiveSeasonFx(LiveSeasonFx const&) = delete;
    LiveSeasonFx& operator=(LiveSeasonFx const&) = delete;

    void set(EffectChoice const&) override;
    // Holds every start until a display frame has been presented after this call: drawing the
    // sprites costs a slow phone tens of milliseconds, which must not keep the board's first frame
    // off the screen. The last choice `set` meanwhile is started then, exactly as it would have been.
    void holdUntilFirstFrame();
    bool holding() const { return m_held; }
    // Takes the window's inner size and resizes the surface (which clears it). Particles keep their
    // places; the new bounds apply from the next frame, the count from the next `set`.
    void size();
    Particle spawn(Spawn);
    // Advances every particle by the time since the last frame (at most 0.05 s) and draws them.
    void frame(double timeMs);
    // Advances every particle as `frame` does, drawing nothing. The loop steps the particles on every
    // display frame, so that they move exactly as `frame` would move them, and draws them on a
    // frame only when at least the draw interval has passed since it last drew.
    void advance(double timeMs);
    void draw();
    // Milliseconds between two drawings of the loop; 0 draws on every display frame.
    void setDrawInterval(double ms) { m_drawIntervalMs = ms; }
    double drawInterval() const { return m_drawIntervalMs; }

    // State, for tests and the debug hooks.
    std::string const& kind() const { return m_kind; }
    EffectChoice const& choice() const { return m_choice; }   // the last one asked for
    std::vector<Particle> const& particles() const { return m_ps; }
    std::size_t spriteCount() const { return m_sprites.size(); }
    double width() const { return m_W; }
    double height() const { return m_H; }
    bool reducedMotion() const { return m_reduce; }
    bool looping() const { return m_request != FrameRequestId::None; }

private:
    void requestNextFrame();
    void clearSurface();

    SeasonFxServices m_services;
    std::string m_kind { EffectChoice::none };
    EffectChoice m_choice;
    std::vector<Particle> m_ps;
    std::vector<std::unique_ptr<DrawingSurface>> m_sprites;
    double m_last { 0 };
    double m_lastDrawn { 0 };
    bool m_drawn { false };            // since the last `set` or resize
    std::vector<bool> m_entered;       // which particles entered in the last step, not drawn in it
    double m_drawIntervalMs;
    double m_W { 0 };
    double m_H { 0 };
    bool m_reduce { false };
    FrameRequestId m_request { FrameRequestId::None };
    bool m_held { false };
    std::optional<EffectChoice> m_heldChoice;
    FrameRequestId m_holdRequest { FrameRequestId::None };
    LifetimeGuard m_guard;
};

}
