// The loop's harmony and rhythm: D major, B minor, E minor, A major, a bass on every beat and a
// melody on every half-beat.
#include "game/sound/MusicScheduler.h"

#include <array>
#include <cmath>

namespace lexorb {
namespace {

constexpr int stepsPerChord = 8;
constexpr std::array<std::array<int, 3>, 4> chords { { { 62, 66, 69 }, { 59, 62, 66 }, { 64, 67, 71 }, { 57, 61, 64 } } };
// Which chord note the melody takes on each step of a chord.
constexpr std::array<int, stepsPerChord> melodyPattern { 0, 1, 2, 1, 2, 1, 0, 2 };

double midiFrequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

}

void MusicScheduler::restart(double now)
{
    m_origin = now + leadIn;
    m_step = 0;
}

std::vector<MusicNote> MusicScheduler::due(double now)
{
    if (nextNote() < now && m_step == 0) {
        // Nothing handed out yet: an output that has just opened may run ahead before the first tick,
        // and the loop still begins at its first chord.
        m_origin = now + leadIn;
    } else if (nextNote() < now) {
        m_step = static_cast<std::int64_t>(std::ceil((now - m_origin) / stepLength));
        while (nextNote() < now)   // rounding may leave the step a hair early
            ++m_step;
    }
    std::vector<MusicNote> notes;
    for (double start = nextNote(); start < now + lookAhead; start = nextNote()) {
        auto const& chord = chords[static_cast<std::size_t>((m_step / stepsPerChord) % 4)];
        auto const i = static_cast<std::size_t>(m_step % stepsPerChord);
        if (i % 2 == 0)
            notes.push_back({ start, midiFrequency(chord[0] - 24), 1.8 * stepLength, Waveform::Triangle, 0.5 });
        notes.push_back({ start, midiFrequency(chord[static_cast<std::size_t>(melodyPattern[i])] + 12), 1.6 * stepLength, Waveform::Sine, 0.16 });
        ++m_step;
    }
    return notes;
}

}
