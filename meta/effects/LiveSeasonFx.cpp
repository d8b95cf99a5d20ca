#include "meta/effects/LiveSeasonFx.h"

#include "meta/pictures/MotifPictures.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace lexorb {

namespace {

constexpr int spriteSize = 48;
constexpr double spriteMotifSize = 20;
constexpr int maxParticles = 46;
constexpr double screenAreaPerParticle = 26'000;
constexpr double sunbeamShare = 0.4;
constexpr double longestStep = 0.05;   // seconds: a stalled frame never throws the particles far

// Beyond these distances from the edges a particle has left and is replaced.
constexpr double marginBelow = 30;
constexpr double marginAbove = 40;
constexpr double marginSide = 40;
constexpr double enterOffset = 20;   // how far outside the top or bottom edge a new particle enters

// A full-window overlay costs the compositor the whole window on every frame in which it changes,
// however little moved on it; the drifters move under a pixel per display frame, so drawing them on
// every third frame at 60 Hz keeps their motion and costs a third. A frame counts as due when it
// comes nearer the interval than the frame after it would (every frame of a 30 Hz display), with a
// little to spare for frame times that jitter.
constexpr double defaultDrawIntervalMs = 50;

// The gold pair that replaces the palette's light and accent for gold effects.
constexpr char goldLight[] = "#ffe48a";
constexpr char goldAccent[] = "#e0a225";

enum class Motion { Falls, Rises };
enum class Turning { Spins, Swings };

// How one kind looks and moves. Sizes are r = rFrom + rSpread · rand.
struct KindLook {
    std::vector<std::string_view> motifs;
    double rFrom;
    double rSpread;
    Motion motion;
    double opacity;
    Turning turning;
    double driftSpread;   // vx = (rand − 0.5) · driftSpread
};

KindLook const& lookOf(std::string_view kind)
{
    static KindLook const snow { { "snowflake" }, 4, 7, Motion::Falls, 0.8, Turning::Spins, 18 };
    static KindLook const petals { { "blossom" }, 6, 7, Motion::Falls, 0.8, Turning::Spins, 18 };
    static KindLook const leaves { { "leaf" }, 6, 7, Motion::Falls, 0.8, Turning::Spins, 18 };
    static KindLook const bats { { "bat", "pumpkin" }, 8, 8, Motion::Falls, 0.8, Turning::Swings, 60 };
    static KindLook const lanterns { { "lantern", "star" }, 9, 8, Motion::Rises, 0.75, Turning::Swings, 18 };
    static KindLook const stars { { "star", "crescent" }, 6, 7, Motion::Falls, 0.8, Turning::Spins, 18 };
    static KindLook const confetti { { "confetti", "firework" }, 6, 7, Motion::Falls, 0.8, Turning::Spins, 18 };
    static KindLook const sunbeams { { "sun" }, 10, 14, Motion::Rises, 0.22, Turning::Spins, 18 };
    static KindLook const other { { "sun" }, 6, 7, Motion::Falls, 0.8, Turning::Spins, 18 };
    if (kind == "snow")
        return snow;
    if (kind == "petals")
        return petals;
    if (kind == "leaves")
        return leaves;
    if (kind == "bats")
        return bats;
    if (kind == "lanterns")
        return lanterns;
    if (kind == "stars")
        return stars;
    if (kind == "confetti")
        return confetti;
    if (kind == "sunbeams")
        return sunbeams;
    return other;
}

// The first colours of a kind's sprites, in order. Leaves, bats and confetti keep these even when
// gold; every sprite's second colour is c2.
std::vector<std::string> spriteColours(std::string_view kind, Palette const& palette, std::string const& c1, std::string const& c2)
{
    if (kind == "leaves")
        return { palette.base, palette.accent, "#e8b030" };
    if (kind == "bats")
        return { "#1a1024", palette.base };
    if (kind == "confetti")
        return { palette.accent, palette.glow, palette.base, "#7ee0a8" };
    return { c1, c2 };
}

}

LiveSeasonFx::LiveSeasonFx(SeasonFxServices services)
    : m_services(services)
    , m_reduce(m_services.display.prefersReducedMotion())
    , m_drawIntervalMs(defaultDrawIntervalMs)
{
    m_services.surface.hide();
    size();
    m_services.display.onResize(m_guard.bind([this] { size(); }));
    // The time hidden is no time moved: the first frame after it does not jump.
    m_services.display.onVisible(m_guard.bind([this] { m_last = m_services.frames.now(); }));
}

LiveSeasonFx::~LiveSeasonFx()
{
    m_services.frames.cancelFrame(m_request);
    m_services.frames.cancelFrame(m_holdRequest);
}

void LiveSeasonFx::holdUntilFirstFrame()
{
    if (m_held)
        return;
    m_held = true;
    // The first callback runs with the frame being made now; the second once that one was presented.
    m_holdRequest = m_services.frames.requestFrame(m_guard.bind([this](double) {
        m_holdRequest = m_services.frames.requestFrame(m_guard.bind([this](double) {
            m_holdRequest = FrameRequestId::None;
            m_held = false;
            if (auto choice = std::exchange(m_heldChoice, std::nullopt))
                set(*choice);
        }));
    }));
}

void LiveSeasonFx::size()
{
    Size inner = m_services.window.innerSize();
    auto whole = [](double value) { return std::isfinite(value) ? std::max(0.0, std::round(value)) : 0.0; };
    m_W = whole(inner.width);
    m_H = whole(inner.height);
    m_services.surface.resize(static_cast<int>(m_W), static_cast<int>(m_H));
    // The resize cleared the surface: the next frame draws, whatever the interval says.
    m_drawn = false;
}

void LiveSeasonFx::clearSurface()
{
    m_services.surface.context().clearRect(0, 0, m_W, m_H);
}

void LiveSeasonFx::set(EffectChoice const& choice)
{
    m_choice = choice;
    if (m_held) {
        m_heldChoice = choice;
        return;
    }
    m_kind = m_reduce ? std::string(EffectChoice::none) : choice.kind;
    m_ps.clear();
    m_services.frames.cancelFrame(m_request);
    m_request = FrameRequestId::None;
    clearSurface();
    if (m_kind == EffectChoice::none) {
        m_sprites.clear();
        m_services.surface.hide();
        return;
    }
    m_services.surface.show();

    std::string c1 = choice.gold ? goldLight : choice.palette.light;
    std::string c2 = choice.gold ? goldAccent : choice.palette.accent;
    KindLook const& look = lookOf(m_kind);
    std::vector<std::string> colours = spriteColours(m_kind, choice.palette, c1, c2);
    m_sprites.clear();
    DrawingContext& overlay = m_services.surface.context();
    // Sprite number = motif position × colour count + colour position.
    for (std::string_view motif : look.motifs)
        for (std::string const& colour : colours) {
            auto sprite = overlay.createSurface(spriteSize, spriteSize);
            drawMotif(sprite->context(), motif, spriteSize / 2.0, spriteSize / 2.0, spriteMotifSize, colour, c2);
            m_sprites.push_back(std::move(sprite));
        }

    double count = std::min<double>(maxParticles, m_W * m_H / screenAreaPerParticle);
    if (m_kind == "sunbeams")
        count *= sunbeamShare;
    auto particles = static_cast<std::size_t>(std::lround(count));
    m_ps.reserve(particles);
    for (std::size_t i = 0; i < particles; ++i)
        m_ps.push_back(spawn(Spawn::Initial));

    m_last = m_services.frames.now();
    m_drawn = false;
    m_entered.assign(m_ps.size(), false);
    requestNextFrame();
}

Particle LiveSeasonFx::spawn(Spawn where)
{
    // Each use draws a fresh number, in the order the fields are made.
    auto rand = [this] { return std::clamp(m_services.random.nextUnit(), 0.0, 1.0); };
    KindLook const& look = lookOf(m_kind);
    bool rises = look.motion == Motion::Rises;
    Particle p;
    p.r = look.rFrom + look.rSpread * rand();
    p.x = rand() * m_W;
    if (where == Spawn::Initial)
        p.y = rand() * m_H;
    else
        p.y = rises ? m_H + enterOffset : -enterOffset;
    p.vx = (rand() - 0.5) * look.driftSpread;
    if (m_kind == "bats")
        p.vy = 10;
    else
        p.vy = (18 + 30 * rand()) * (rises ? -1 : 1);
    p.rot = 6 * rand();
    p.vr = (rand() - 0.5) * 1.5;
    auto sprites = static_cast<int>(m_sprites.size());
    p.k = sprites == 0 ? 0 : std::min(sprites - 1, static_cast<int>(rand() * sprites));
    p.ph = 6 * rand();
    return p;
}

void LiveSeasonFx::requestNextFrame()
{
    m_request = m_services.frames.requestFrame(m_guard.bind([this](double timeMs) {
        m_request = FrameRequestId::None;
        double const period = std::max(0.0, timeMs - m_last);
        advance(timeMs);
        bool const due = !m_drawn || timeMs - m_lastDrawn >= m_drawIntervalMs - 0.6 * period || timeMs < m_lastDrawn;
        if (due && !m_services.display.pageHidden()) {
            draw();
            m_drawn = true;
            m_lastDrawn = timeMs;
        }
        requestNextFrame();
    }));
}

void LiveSeasonFx::frame(double timeMs)
{
    advance(timeMs);
    if (!m_services.display.pageHidden())
        draw();
}

void LiveSeasonFx::advance(double timeMs)
{
    // Never backwards: the time noted when the page showed again may be later than the frame's own.
    double dt = std::clamp((timeMs - m_last) / 1000, 0.0, longestStep);
    if (!std::isfinite(dt))
        dt = 0;
    m_last = timeMs;
    if (m_services.display.pageHidden())
        return;
    m_entered.resize(m_ps.size(), false);
    for (std::size_t i = 0; i < m_ps.size(); ++i) {
        Particle& p = m_ps[i];
        p.ph += dt;
        p.x += (p.vx + 12 * std::sin(1.3 * p.ph)) * dt;
        p.y += p.vy * dt;
        p.rot += p.vr * dt;
        m_entered[i] = p.y > m_H + marginBelow || p.y < -marginAbove || p.x < -marginSide || p.x > m_W + marginSide;
        if (m_entered[i])
            p = spawn(Spawn::Entering);
    }
}

void LiveSeasonFx::draw()
{
    DrawingContext& context = m_services.surface.context();
    clearSurface();
    KindLook const& look = lookOf(m_kind);
    context.setGlobalAlpha(look.opacity);
    double const half = spriteSize / 2.0;
    for (std::size_t i = 0; i < m_ps.size(); ++i) {
        Particle const& p = m_ps[i];
        // One that has just entered shows from the next frame on, as it would have on every frame.
        if (i < m_entered.size() && m_entered[i])
            continue;
        if (p.k < 0 || p.k >= static_cast<int>(m_sprites.size()))
            continue;
        double angle = look.turning == Turning::Swings ? std::sin(p.ph) * 0.2 : p.rot;
        double scale = 2 * p.r / spriteSize;
        double cos = std::cos(angle) * scale;
        double sin = std::sin(angle) * scale;
        // One transform places, turns and scales the sprite about its centre.
        context.setTransform(cos, sin, -sin, cos, p.x, p.y);
        context.drawImage(*m_sprites[static_cast<std::size_t>(p.k)], -half, -half);
    }
    context.resetTransform();
    context.setGlobalAlpha(1);
}

}
