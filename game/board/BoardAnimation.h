// BoardAnimation: the board's clock and the short animations the controller starts — tile pop-ins,
// flashes, the refusal shake, the acknowledgement bubble, the shuffle pulse and bonus-word flights.
// Holds times and answers "how far along is it"; drawing is the board's business.
#pragma once

#include "game/core/PuzzleRun.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace lexorb {

// The warm yellow of what the game points out: the flash over a solved word, the acknowledgement
// bubble and the bonus words' flights.
inline constexpr char highlightColour[] = "#ffe48a";

// One flight of a bonus word from the preview line to the jar.
struct Floater {
    std::string text;   // upper case
    double x { 0 };
    double y { 0 };
    double tx { 0 };
    double ty { 0 };
    double age { 0 };   // seconds
    std::string color { highlightColour };

    bool operator==(Floater const&) const = default;
};

// Where a flight is drawn at its current age.
struct FloaterFrame {
    double x { 0 };
    double y { 0 };
    double size { 0 };    // text size in units
    double alpha { 1 };
};

// When something started on each cell, in seconds of the board's clock.
using CellTimes = std::unordered_map<Cell, double, CellHash>;

// What the preview bubble shows when the path is empty, and how far it is pushed sideways.
enum class BubbleSource { Path, Shake, Acknowledgement };
struct BubbleState {
    BubbleSource source { BubbleSource::Path };
    double dx { 0 };
};

class BoardAnimation {
public:
    static constexpr double popLength = 0.25;
    static constexpr double popWindow = 0.3;     // tiles are drawn directly this long after a pop starts
    static constexpr double popStagger = 0.07;   // per position in the word
    static constexpr double flashLength = 0.6;
    static constexpr double shakeLength = 0.4;
    static constexpr double acknowledgementLength = 0.6;
    static constexpr double flightLength = 0.8;
    static constexpr double spinRate = 3;        // spin falls from 1 to 0 in a third of a second

    void advanceClock(double dt) { m_time += dt; }
    // A new run: its tiles have never popped, and flights of the old one land nowhere.
    void resetForRun();

    // Cells that have a start keep it: a tile never pops twice. The delay follows the position.
    void wordFound(std::vector<Cell> const& cells, std::string okWord, std::string okColor);
    void cellShown(Cell key) { m_cellT[key] = m_time; }
    void again(std::vector<Cell> const& cells);
    void addFloater(Floater floater) { m_floaters.push_back(std::move(floater)); }
    void nope(std::string word);
    void acknowledge(std::string word, double seconds, std::string colour);
    void setSpin(double value) { m_spin = value; }

    // Whether some tile pops (or waits to) or flashes, so the cached grid cannot stand in for it.
    bool tilesMoving() const;
    // The same for one cell.
    bool tileMoving(Cell key) const;
    // Whether the next frame differs from the last one by time alone: tiles move, a bubble counts
    // down (the shake and the acknowledgement only while the path is empty), the letters pulse or a
    // word flies. Every animation above belongs here, or a settled board would freeze it mid-way.
    bool moving(bool pathEmpty) const;
    // A tile waits hidden until its pop starts.
    bool waiting(Cell key) const;
    // The tile's scale: 0.6 growing past 1 and settling at 1; 1 without a pop.
    double tileScale(Cell key) const;
    // How much of the flash colour is left, 1 down to 0.
    double flashAmount(Cell key) const;

    // Counts down whichever of shake and acknowledgement is on display (only while the path is empty).
    BubbleState advanceBubble(double dt, bool pathEmpty);
    // Lowers the shuffle pulse and gives the letters' scale.
    double advanceSpin(double dt);
    // Ages every flight; draw them with floaterFrame, then dropLanded.
    void ageFloaters(double dt);
    static FloaterFrame floaterFrame(Floater const&);
    void dropLanded();

    double time() const { return m_time; }
    CellTimes const& cellT() const { return m_cellT; }
    CellTimes const& flash() const { return m_flash; }
    double shakeT() const { return m_shakeT; }
    std::string const& shakeWord() const { return m_shakeWord; }
    double okT() const { return m_okT; }
    std::string const& okWord() const { return m_okWord; }
    std::string const& okColor() const { return m_okColor; }
    double spin() const { return m_spin; }
    std::vector<Floater> const& floaters() const { return m_floaters; }

private:
    double m_time { 0 };
    // Whether a tile whose pop (or flash) started then is still drawn directly, off the cached grid.
    bool popping(double started) const;
    bool flashing(double started) const;

    CellTimes m_cellT;
    CellTimes m_flash;
    double m_shakeT { 0 };
    std::string m_shakeWord;
    double m_okT { 0 };
    std::string m_okWord;
    std::string m_okColor { "#fff" };
    double m_spin { 0 };
    std::vector<Floater> m_floaters;
};

}
