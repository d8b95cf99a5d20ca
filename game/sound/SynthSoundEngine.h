// SynthSoundEngine: every effect and the music loop, synthesised at run time on the platform's audio
// graph. Silent until the first unlock(); the notes live in SoundEffects and MusicScheduler.
#pragma once

#include "base/LifetimeGuard.h"
#include "game/sound/MusicScheduler.h"
#include "game/sound/SoundEngine.h"
#include "platform/AudioGraph.h"
#include "platform/RandomSource.h"
#include "platform/Timers.h"

#include <memory>
#include <optional>

namespace lexorb {

class SynthSoundEngine final : public SoundEngine {
public:
    // Where a voice ends: effects at full level, music kept well under them. Both feed the master gain.
    enum class Bus { Effects, Music };

    // All three must outlive the engine. Noise samples are drawn from `random`.
    SynthSoundEngine(AudioGraph& graph, Timers& timers, RandomSource& random);
    ~SynthSoundEngine() override;
    SynthSoundEngine(SynthSoundEngine const&) = delete;
    SynthSoundEngine& operator=(SynthSoundEngine const&) = delete;

    void unlock() override;
    void setSound(bool on) override;
    void setMusic(bool on) override;
    void startMusic() override;
    void stopMusic() override;
    // Nothing when effects are off or there is no output; nothing is kept for later either.
    void play(SoundCue cue, int index = 0) override;

    // One enveloped oscillator voice starting `delay` seconds from now, gliding to `endFrequency` when
    // given. Frequencies, duration and peak are positive; other values play nothing. Needs an output,
    // but not `sound`: the music is made of these too.
    void tone(double frequency, double duration, Waveform waveform, double peak,
        std::optional<double> endFrequency = std::nullopt, double delay = 0, Bus bus = Bus::Effects);
    // One band-passed noise burst on the effects bus, starting now, fading linearly to silence.
    void noise(double duration, double gain, double centre);

    bool sound() const { return m_sound; }
    bool music() const { return m_music; }
    bool musicRunning() const { return m_musicTimer != TimerId::None; }
    // Whether the engine has stopped the output for a silence; the next sound wakes it first.
    bool resting() const { return m_resting; }

private:
    // Opening happens once: a platform without audio output stays silent for the whole run.
    enum class Output { NotOpened, Missing, Open };

    void toneAt(double start, double frequency, double duration, Waveform waveform, double peak,
        std::optional<double> endFrequency, AudioNode bus);
    void schedule();
    // An output left running while nothing sounds keeps the platform's audio threads busy: once the
    // last voice has ended and nothing more is due (no music, no burst waiting for its timer), and
    // after a short hold so that a run of taps does not stop and start it each time, it is suspended.
    void sounding(double until);
    void restWhenQuiet();
    void restIfQuiet(unsigned check, double clockWhenArmed);
    void wake();

    AudioGraph& m_graph;
    Timers& m_timers;
    RandomSource& m_random;
    Output m_output { Output::NotOpened };
    AudioNode m_master;
    AudioNode m_sfx;
    AudioNode m_mus;
    bool m_sound { true };
    bool m_music { true };
    TimerId m_musicTimer { TimerId::None };
    MusicScheduler m_scheduler;
    double m_soundingUntil { 0 };   // audio-clock time at which every voice placed so far has ended
    int m_burstsWaiting { 0 };
    bool m_resting { false };
    unsigned m_quietCheck { 0 };    // only the latest check may suspend
    // A shuffle burst whose timer fires after the engine is gone finds nobody home.
    LifetimeGuard m_guard;
};

}
