// BoardAnimation: timing of the board's animations.
#include "game/board/BoardAnimation.h"

#include "common/DrawingUtilities.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lexorb {

namespace {

// Frame steps add up with rounding errors (ten steps of 0.1 are not exactly 1); without this slack a
// timer would linger one frame past its length.
constexpr double slack = 1e-9;

}

// The clock, the shake, the acknowledgement and the pulse carry over. The times per cell have to
// go: wordFound keeps a start it finds, so a cell equal to one of the old run's would not pop.
void BoardAnimation::resetForRun()
{
    m_cellT.clear();
    m_flash.clear();
    m_floaters.clear();
}

void BoardAnimation::wordFound(std::vector<Cell> const& cells, std::string okWord, std::string okColor)
{
    // The k-th cell starts 0.07 × k seconds from now, so the third waits 0.14. A cell that keeps
    // its old start still counts as a position, and the cells after it do not move up.
    for (std::size_t k = 0; k < cells.size(); ++k)
        m_cellT.try_emplace(cells[k], m_time + popStagger * double(k));
    m_okWord = std::move(okWord);
    m_okT = acknowledgementLength;
    m_okColor = std::move(okColor);
}

void BoardAnimation::again(std::vector<Cell> const& cells)
{
    // Unlike a pop, a flash that is already under way starts over.
    for (Cell key : cells)
        m_flash[key] = m_time;
}

void BoardAnimation::nope(std::string word)
{
    m_shakeT = shakeLength;
    m_shakeWord = std::move(word);
}

void BoardAnimation::acknowledge(std::string word, double seconds, std::string colour)
{
    m_okWord = std::move(word);
    m_okT = seconds;
    m_okColor = std::move(colour);
}

// Also true for a start still ahead, where the difference is negative, so waiting tiles count as
// popping. The window outlasts the 0.25 second pop by 0.05.
bool BoardAnimation::popping(double started) const { return m_time - started < popWindow; }
bool BoardAnimation::flashing(double started) const { return m_time - started < flashLength; }

bool BoardAnimation::tilesMoving() const
{
    return std::any_of(m_cellT.begin(), m_cellT.end(), [this](auto const& entry) { return popping(entry.second); })
        || std::any_of(m_flash.begin(), m_flash.end(), [this](auto const& entry) { return flashing(entry.second); });
}

bool BoardAnimation::tileMoving(Cell key) const
{
    auto popped = m_cellT.find(key);
    auto flashed = m_flash.find(key);
    return (popped != m_cellT.end() && popping(popped->second)) || (flashed != m_flash.end() && flashing(flashed->second));
}

bool BoardAnimation::moving(bool pathEmpty) const
{
    // The same slack as in advanceBubble: a timer left at 1e-12 shows no bubble there, and must
    // not keep the board moving here.
    bool bubbleCounting = pathEmpty && (m_shakeT > slack || m_okT > slack);
    return tilesMoving() || bubbleCounting || m_spin > 0 || !m_floaters.empty();
}

bool BoardAnimation::waiting(Cell key) const
{
    auto start = m_cellT.find(key);
    return start != m_cellT.end() && start->second > m_time;
}

double BoardAnimation::tileScale(Cell key) const
{
    auto start = m_cellT.find(key);
    if (start == m_cellT.end())
        return 1;
    // Negative while a staggered tile waits, hence the clamp to 0 below. From p = 1 on the scale
    // is exactly 1, with no rounding left from the easing.
    double p = (m_time - start->second) / popLength;
    return p < 1 ? 0.6 + 0.4 * easeOutBack(std::max(0.0, p)) : 1;
}

double BoardAnimation::flashAmount(Cell key) const
{
    auto start = m_flash.find(key);
    if (start == m_flash.end())
        return 0;
    return std::max(0.0, 1 - (m_time - start->second) / flashLength);
}

BubbleState BoardAnimation::advanceBubble(double dt, bool pathEmpty)
{
    // Shake before acknowledgement, and both wait while a swipe is on display.
    if (pathEmpty && m_shakeT > slack) {
        // The time is lowered first, so the offset belongs to the frame about to be drawn: at most
        // 6 units either way, about three swings in 0.4 seconds. m_okT stands still meanwhile, and
        // the acknowledgement gets its full time afterwards.
        m_shakeT -= dt;
        return { BubbleSource::Shake, 6 * std::sin(50 * m_shakeT) };
    }
    if (pathEmpty && m_okT > slack) {
        m_okT -= dt;
        return { BubbleSource::Acknowledgement, 0 };
    }
    return { BubbleSource::Path, 0 };
}

double BoardAnimation::advanceSpin(double dt)
{
    // Stopping at exactly 0 lets moving() turn false. The scale is 1 at both ends of the pulse and
    // lowest, 0.7, at m_spin = 0.5.
    if (m_spin > 0)
        m_spin = std::max(0.0, m_spin - spinRate * dt);
    return 1 - 0.3 * std::sin(std::numbers::pi * m_spin);
}

void BoardAnimation::ageFloaters(double dt)
{
    for (Floater& floater : m_floaters)
        floater.age += dt;
}

FloaterFrame BoardAnimation::floaterFrame(Floater const& floater)
{
    // The age may have passed the flight's length before dropLanded runs, so p is capped. Halfway,
    // p = 0.5 and e = 0.25: a quarter of the way to the target, lifted by the full 60 units, text
    // size 20, still opaque. The fade begins at p = 0.7 and is half done at 0.85.
    double p = std::min(1.0, floater.age / flightLength);
    double e = p * p;
    return {
        floater.x + (floater.tx - floater.x) * e,
        floater.y + (floater.ty - floater.y) * e - 60 * std::sin(std::numbers::pi * p),
        roundHalfUp(26 - 12 * p),
        1 - std::max(0.0, p - 0.7) / 0.3,
    };
}

void BoardAnimation::dropLanded()
{
    std::erase_if(m_floaters, [](Floater const& floater) { return floater.age >= flightLength - slack; });
}

}
