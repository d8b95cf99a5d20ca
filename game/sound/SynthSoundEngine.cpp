// The voices: oscillator → envelope → bus, and noise buffer → band-pass → gain → effects bus.
#include "game/sound/SynthSoundEngine.h"

#include "game/sound/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lexorb {
namespace {

constexpr double masterLevel = 0.8;
constexpr double effectsLevel = 1.0;
constexpr double musicLevel = 0.22;
// Envelopes start and end here rather than at zero, which an exponential ramp can never reach.
constexpr double silence = 0.0001;
constexpr double attack = 0.01;
// The oscillator runs a little past its envelope so that the fade, not the stop, ends the sound.
constexpr double release = 0.02;
constexpr double noiseQ = 0.8;
constexpr int musicTickMs = 60;
// How long the output stays up after the last sound has ended: about a slow player's pause between
// two letters of a swipe.
constexpr int quietHoldMs = 1000;

bool positive(double value) { return value > 0; }   // false for NaN too

}

SynthSoundEngine::SynthSoundEngine(AudioGraph& graph, Timers& timers, RandomSource& random)
    : m_graph(graph)
    , m_timers(timers)
    , m_random(random)
{
}

SynthSoundEngine::~SynthSoundEngine()
{
    // The music timer's callback holds a bare `this`, unlike the burst timers, which go through
    // m_guard, so it has to be cancelled here.
    m_timers.cancel(m_musicTimer);
}

void SynthSoundEngine::unlock()
{
    if (m_output == Output::Missing)
        return;
    bool const first = m_output == Output::NotOpened;
    if (first) {
        if (!m_graph.open()) {
            m_output = Output::Missing;
            return;
        }
        m_output = Output::Open;
        m_master = m_graph.createGain();
        m_graph.setValue(m_master, AudioParamName::Gain, masterLevel);
        m_graph.connect(m_master, m_graph.destination());
        m_sfx = m_graph.createGain();
        m_graph.setValue(m_sfx, AudioParamName::Gain, effectsLevel);
        m_graph.connect(m_sfx, m_master);
        m_mus = m_graph.createGain();
        m_graph.setValue(m_mus, AudioParamName::Gain, musicLevel);
        m_graph.connect(m_mus, m_master);
    }
    // The first call included: some platforms hand out an output that waits suspended for a gesture.
    m_graph.resume();
    m_resting = false;
    // Wherever the player is, the menu included: the first touch is when music becomes possible.
    if (first)
        startMusic();
    restWhenQuiet();
}

void SynthSoundEngine::wake()
{
    if (!m_resting)
        return;
    m_resting = false;
    m_graph.resume();
}

void SynthSoundEngine::sounding(double until)
{
    m_soundingUntil = std::max(m_soundingUntil, until);
    restWhenQuiet();
}

void SynthSoundEngine::restWhenQuiet()
{
    if (m_output != Output::Open || m_resting || musicRunning() || m_burstsWaiting > 0)
        return;
    double const now = m_graph.currentTime();
    double const left = std::max(0.0, m_soundingUntil - now);
    int const delayMs = static_cast<int>(std::ceil(left * 1000)) + quietHoldMs;
    m_timers.after(delayMs, m_guard.bind([this, check = ++m_quietCheck, now] { restIfQuiet(check, now); }));
}

void SynthSoundEngine::restIfQuiet(unsigned check, double clockWhenArmed)
{
    if (check != m_quietCheck || m_output != Output::Open || m_resting || musicRunning() || m_burstsWaiting > 0)
        return;
    // The audio clock may lag the timers: a voice still sounding gets another check when it ends.
    // A clock that has not moved at all since (an output the system holds suspended) sounds nothing.
    double const now = m_graph.currentTime();
    if (now < m_soundingUntil && now > clockWhenArmed) {
        restWhenQuiet();
        return;
    }
    m_graph.suspend();
    m_resting = true;
}

void SynthSoundEngine::setSound(bool on)
{
    // Read by play alone, so shuffle bursts already waiting on their timers still sound after
    // effects are turned off.
    m_sound = on;
}

void SynthSoundEngine::setMusic(bool on)
{
    m_music = on;
    if (!on)
        stopMusic();
}

void SynthSoundEngine::startMusic()
{
    if (m_output != Output::Open || !m_music || musicRunning())
        return;
    wake();
    m_scheduler.restart(m_graph.currentTime());
    m_musicTimer = m_timers.every(musicTickMs, [this] { schedule(); });
}

void SynthSoundEngine::stopMusic()
{
    bool const wasRunning = musicRunning();
    m_timers.cancel(std::exchange(m_musicTimer, TimerId::None));
    // The notes already placed play out; the output rests after the last of them.
    if (wasRunning)
        restWhenQuiet();
}

void SynthSoundEngine::schedule()
{
    // Note starts are already times on the audio clock, so they go straight to toneAt; tone would
    // add the current time to them.
    for (auto const& note : m_scheduler.due(m_graph.currentTime()))
        toneAt(note.start, note.frequency, note.duration, note.waveform, note.peak, std::nullopt, m_mus);
}

void SynthSoundEngine::play(SoundCue cue, int index)
{
    if (!m_sound || m_output != Output::Open)
        return;
    SoundEffect const effect = soundEffect(cue, index);
    for (auto const& t : effect.tones)
        tone(t.frequency, t.duration, t.waveform, t.peak, t.endFrequency, t.delay);
    for (auto const& burst : effect.bursts) {
        if (!burst.timerMs) {
            noise(burst.duration, burst.gain, burst.centre);
            continue;
        }
        ++m_burstsWaiting;
        m_timers.after(*burst.timerMs, m_guard.bind([this, burst] {
            --m_burstsWaiting;
            noise(burst.duration, burst.gain, burst.centre);
        }));
    }
}

void SynthSoundEngine::tone(double frequency, double duration, Waveform waveform, double peak,
    std::optional<double> endFrequency, double delay, Bus bus)
{
    if (m_output != Output::Open)
        return;
    wake();
    toneAt(m_graph.currentTime() + delay, frequency, duration, waveform, peak, endFrequency,
        bus == Bus::Music ? m_mus : m_sfx);
}

void SynthSoundEngine::toneAt(double start, double frequency, double duration, Waveform waveform, double peak,
    std::optional<double> endFrequency, AudioNode bus)
{
    // The platform throws on an exponential ramp to zero or below; a bad voice is dropped instead.
    if (!positive(frequency) || !positive(duration) || !positive(peak) || (endFrequency && !positive(*endFrequency)))
        return;
    wake();
    AudioNode const oscillator = m_graph.createOscillator(waveform);
    m_graph.setValueAtTime(oscillator, AudioParamName::Frequency, frequency, start);
    if (endFrequency)
        m_graph.exponentialRampToValueAtTime(oscillator, AudioParamName::Frequency, *endFrequency, start + duration);
    AudioNode const envelope = m_graph.createGain();
    m_graph.setValueAtTime(envelope, AudioParamName::Gain, silence, start);
    m_graph.exponentialRampToValueAtTime(envelope, AudioParamName::Gain, peak, start + attack);
    m_graph.exponentialRampToValueAtTime(envelope, AudioParamName::Gain, silence, start + duration);
    m_graph.connect(oscillator, envelope);
    m_graph.connect(envelope, bus);
    m_graph.start(oscillator, start);
    m_graph.stop(oscillator, start + duration + release);
    m_graph.release(oscillator);
    m_graph.release(envelope);
    sounding(start + duration + release);
}

void SynthSoundEngine::noise(double duration, double gain, double centre)
{
    if (m_output != Output::Open)
        return;
    wake();
    double const length = std::floor(m_graph.sampleRate() * duration);
    // The platform refuses an empty buffer.
    if (!(length >= 1))
        return;
    auto const n = static_cast<std::size_t>(length);
    std::vector<float> samples(n);
    for (std::size_t k = 0; k < n; ++k) {
        double const fade = 1.0 - static_cast<double>(k) / static_cast<double>(n);
        samples[k] = static_cast<float>((2.0 * m_random.nextUnit() - 1.0) * fade);
    }
    double const now = m_graph.currentTime();
    AudioNode const source = m_graph.createBufferSource(std::move(samples));
    AudioNode const filter = m_graph.createBiquadFilter(BiquadType::BandPass);
    m_graph.setValue(filter, AudioParamName::Frequency, centre);
    m_graph.setValue(filter, AudioParamName::Q, noiseQ);
    AudioNode const level = m_graph.createGain();
    m_graph.setValue(level, AudioParamName::Gain, gain);
    m_graph.connect(source, filter);
    m_graph.connect(filter, level);
    m_graph.connect(level, m_sfx);
    m_graph.start(source, now);
    m_graph.release(source);
    m_graph.release(filter);
    m_graph.release(level);
    sounding(now + static_cast<double>(n) / m_graph.sampleRate());
}

}
