// MusicScheduler: the background loop — four chords of eight half-beat steps at 72 beats per minute —
// handed out as notes on the audio clock a little ahead of time, so timer jitter never reaches the rhythm.
#pragma once

#include "platform/AudioGraph.h"

#include <cstdint>
#include <vector>

namespace lexorb {

// One note of the loop; it starts at `start` on the audio clock and goes to the music bus.
struct MusicNote {
    double start { 0 };
    double frequency { 0 };
    double duration { 0 };
    Waveform waveform { Waveform::Sine };
    double peak { 0 };
};

class MusicScheduler {
public:
    static constexpr double stepLength = 60.0 / 72.0 / 2.0;
    static constexpr double lookAhead = 0.25;
    static constexpr double leadIn = 0.1;

    // Back to the first chord, whose first step starts `leadIn` after `now`.
    void restart(double now);

    // The notes of every step that starts before now + lookAhead and has not been handed out, in order.
    // Steps whose start has already passed are dropped rather than all played at once: after a stall
    // (a hidden window holds timers back) the loop picks up on its beat, where it would be by now.
    std::vector<MusicNote> due(double now);

    // Audio-clock time of the next step not yet handed out.
    double nextNote() const { return m_origin + static_cast<double>(m_step) * stepLength; }
    // Steps since the last restart, the skipped ones included.
    std::int64_t step() const { return m_step; }

private:
    // Times are origin + step × length rather than a running sum, so a loop left on for hours keeps its beat.
    double m_origin { 0 };
    std::int64_t m_step { 0 };
};

}
