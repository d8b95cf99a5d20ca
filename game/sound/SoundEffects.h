// SoundEffects: every effect as data — the tones and noise bursts a cue is made of, and when each
// begins. SynthSoundEngine turns them into voices; keeping them apart lets the notes be read at a glance.
#pragma once

#include "game/sound/SoundEngine.h"
#include "platform/AudioGraph.h"

#include <optional>
#include <vector>

namespace lexorb {

// One enveloped oscillator voice, `delay` seconds after the call on the audio clock.
struct EffectTone {
    double frequency { 0 };
    double duration { 0 };
    Waveform waveform { Waveform::Sine };
    double peak { 0 };
    std::optional<double> endFrequency;   // an exponential glide from `frequency`, over the duration
    double delay { 0 };
    bool operator==(EffectTone const&) const = default;
};

// One band-passed noise burst. With `timerMs` a game-thread timer starts it that long after the call;
// without, it starts at once.
struct EffectNoise {
    double duration { 0 };
    double gain { 0 };
    double centre { 0 };
    std::optional<int> timerMs;
    bool operator==(EffectNoise const&) const = default;
};

struct SoundEffect {
    std::vector<EffectTone> tones;
    std::vector<EffectNoise> bursts;
};

// The effect of `cue`. `arg` climbs the scale of Letter and stays on its top (or bottom) note beyond
// it; the other cues ignore it.
SoundEffect soundEffect(SoundCue cue, int arg);

}
