// AudioGraph: the audio output as a graph of nodes whose changes are placed ahead of time on the
// output's own clock, in the browser's audio graph model: oscillators, sample buffers, band-pass
// filters and gains, chained to the speakers.
#pragma once

#include "base/Result.h"

#include <vector>

namespace lexorb {

// One node of the graph, named by a small positive number; 0 names none. A handle is only meaningful
// to the graph that made it.
struct AudioNode {
    int id { 0 };
    explicit operator bool() const { return id != 0; }
    bool operator==(AudioNode const&) const = default;
};

// Band-limited shapes, as the platform draws them.
enum class Waveform { Sine, Triangle, Square };

// Band-pass keeps a constant 0 dB gain at the centre frequency, whatever the Q.
enum class BiquadType { BandPass };

// The automatable values: Frequency of an oscillator (Hz) or a filter's centre (Hz), Gain of a gain
// node (linear), Q of a filter.
enum class AudioParamName { Frequency, Gain, Q };

class AudioGraph {
public:
    virtual ~AudioGraph() = default;

    // Creates the output and its clock. Call once, inside a user gesture: platforms let audio start
    // only then. An error means there is no audio output, and no other call may follow.
    [[nodiscard]] virtual Result<Ok> open() = 0;
    // Asks the output to run again if the system or suspend() has stopped it; harmless while it runs.
    virtual void resume() = 0;
    // Stops the output and its clock until the next resume(), so that silence costs no processor
    // time; what is scheduled waits with the clock.
    virtual void suspend() = 0;

    // Seconds on the output's clock; it starts near 0 and advances only while the output runs.
    virtual double currentTime() const = 0;
    // Frames per second of the output; sample buffers are played at this rate.
    virtual double sampleRate() const = 0;
    // The speakers, where every chain ends. Always valid after open(); never released.
    virtual AudioNode destination() const = 0;

    // A gain node; gain 1 until changed.
    virtual AudioNode createGain() = 0;
    // An oscillator at 440 Hz until changed; silent until started.
    virtual AudioNode createOscillator(Waveform) = 0;
    // A biquad filter; centre 350 Hz and Q 1 until changed.
    virtual AudioNode createBiquadFilter(BiquadType) = 0;
    // A source that plays `samples` once: one channel at sampleRate(). `samples` is never empty.
    virtual AudioNode createBufferSource(std::vector<float> samples) = 0;

    // Sends `from`'s output into `to`'s input. A node may feed several nodes and be fed by several.
    virtual void connect(AudioNode from, AudioNode to) = 0;

    // Sets `param` at once, as assigning its value does.
    virtual void setValue(AudioNode, AudioParamName, double value) = 0;
    // Steps `param` to `value` at `time` (audio-clock seconds).
    virtual void setValueAtTime(AudioNode, AudioParamName, double value, double time) = 0;
    // Glides exponentially from the previous scheduled value, which must exist, to `value`, reached at
    // `time`. Both ends are positive: an exponential never reaches zero (the platform refuses zero).
    virtual void exponentialRampToValueAtTime(AudioNode, AudioParamName, double value, double time) = 0;

    // Starts an oscillator or buffer source at `time`; a time already past means at once. Once per source.
    virtual void start(AudioNode source, double time) = 0;
    // Silences a started source from `time` on; a buffer source also ends by itself after its samples.
    virtual void stop(AudioNode source, double time) = 0;

    // Gives up the handle. What is scheduled still plays; the node is freed once nothing more can
    // sound through it. The handle must not be used again.
    virtual void release(AudioNode) = 0;
};

}
