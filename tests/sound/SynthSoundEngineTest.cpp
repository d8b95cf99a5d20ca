// The sound engine's effects on a recording audio graph: every cue's tones and noise bursts with
// their pitches, times, envelopes and bus; the buses; silence before unlock, without output, with sound off.
#include "tests/sound/SoundRig.h"
#include "tests/support/ScriptedRandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {
namespace {

using testing::RecordingAudioGraph;
using testing::ScriptedRandomSource;
using testing::SoundRig;
using Change = RecordingAudioGraph::Change;
using Event = RecordingAudioGraph::ParamEvent;

// Drives the engine through a fresh SoundRig per scenario and compares what the recording graph
// holds with values worked out by hand. Calls go in through play, tone, noise or the music
// switches; time moves on only when a test advances it, which fires due timers and carries the
// audio clock along. Tests that must leave earlier nodes out take the last node id as a mark
// before the call and ask for the voices made after it. The effect table, the expected structs and
// the two expect helpers serve the note-by-note checks, while the later tests watch opens,
// resumes, suspends and waiting timers.
constexpr double timeTolerance = 1e-9;
constexpr SoundCue allCues[] { SoundCue::Letter, SoundCue::Word, SoundCue::Tap, SoundCue::Bonus, SoundCue::Coin,
    SoundCue::Nope, SoundCue::Hint, SoundCue::Shuffle, SoundCue::Win, SoundCue::Ui };

// The fields stand in the argument order of the engine's tone() and are filled by position. Most
// are plain doubles, so swapping two of them would still compile and quietly change what the table
// expects.
struct ExpectedTone {
    double frequency;
    double duration;
    Waveform waveform;
    double peak;
    // Empty means the pitch holds, so exactly one frequency event is expected; a value adds a ramp
    // that arrives when the tone's duration is over.
    std::optional<double> endFrequency;
    // Seconds after the call. expectTone does not read it: the caller adds it to the clock and
    // passes the absolute start.
    double delay;
};

struct ExpectedBurst {
    double duration;
    double gain;
    double centre;
    // Empty means the burst must exist as soon as play() returns. A value, even 0, means that a
    // timer makes it, so 0 and empty are different expectations: the shuffle's first burst has 0
    // and is still absent right after the call.
    std::optional<int> timerMs;
};

// One cue with everything it may produce. Voices are compared by index, so both lists follow the
// order in which the engine makes them, and an empty list demands that there are no voices of that
// kind.
struct EffectCase {
    std::string name;
    SoundCue cue;
    int arg;
    std::vector<ExpectedTone> tones;
    std::vector<ExpectedBurst> bursts;
};

ExpectedTone plain(double frequency, double duration, Waveform waveform, double peak, double delay = 0)
{
    return { frequency, duration, waveform, peak, std::nullopt, delay };
}

// Note i starts at i times the spacing, and notes may overlap. For the word cue, 0.06 apart and
// 0.14 long, the starts are 0, 0.06 and 0.12, so the second note begins while the first still
// sounds.
std::vector<ExpectedTone> spaced(std::vector<double> const& frequencies, double spacing, double duration, Waveform waveform, double peak)
{
    std::vector<ExpectedTone> out;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        out.push_back(plain(frequencies[i], duration, waveform, peak, spacing * static_cast<double>(i)));
    return out;
}

// A letter is two voices started together: the note itself and a shorter, quieter one an octave
// above. Letter 0 gives 440 for 0.09 s and 880 for 0.05 s.
std::vector<ExpectedTone> letterTones(double frequency)
{
    return { plain(frequency, 0.09, Waveform::Sine, 0.1), plain(2 * frequency, 0.05, Waveform::Triangle, 0.03) };
}

std::vector<EffectCase> effectCases()
{
    // Eight bursts rise by 150 in centre frequency every 40 ms: k = 0 gives 2000 at 0 ms, k = 7
    // gives 3050 at 280 ms.
    std::vector<ExpectedBurst> shuffleBursts;
    for (int k = 0; k < 8; ++k)
        shuffleBursts.push_back({ 0.04, 0.2, 2000.0 + 150.0 * k, 40 * k });
    return {
        { "letter 0", SoundCue::Letter, 0, letterTones(440.0), {} },
        { "letter 1", SoundCue::Letter, 1, letterTones(493.88), {} },
        { "letter 3", SoundCue::Letter, 3, letterTones(659.26), {} },
        { "letter 4", SoundCue::Letter, 4, letterTones(739.99), {} },
        { "letter 6", SoundCue::Letter, 6, letterTones(987.77), {} },
        { "letter 7", SoundCue::Letter, 7, letterTones(1108.73), {} },
        { "letter 9 stays on the top note", SoundCue::Letter, 9, letterTones(1108.73), {} },
        { "letter -1 stays on the bottom note", SoundCue::Letter, -1, letterTones(440.0), {} },
        { "word", SoundCue::Word, 0, spaced({ 659, 784, 988 }, 0.06, 0.14, Waveform::Sine, 0.11), {} },
        { "bonus", SoundCue::Bonus, 0, spaced({ 1047, 1319, 1568 }, 0.05, 0.1, Waveform::Triangle, 0.07), {} },
        { "coin", SoundCue::Coin, 0, { plain(1568, 0.08, Waveform::Square, 0.04), plain(2093, 0.12, Waveform::Square, 0.04, 0.07) }, {} },
        { "tap", SoundCue::Tap, 0, { plain(1200, 0.03, Waveform::Triangle, 0.04) }, { { 0.03, 0.2, 3200, std::nullopt } } },
        { "nope", SoundCue::Nope, 0, { { 240, 0.1, Waveform::Triangle, 0.07, 180.0, 0 } }, {} },
        { "shuffle", SoundCue::Shuffle, 0, {}, shuffleBursts },
        { "hint", SoundCue::Hint, 0, { { 988, 0.12, Waveform::Sine, 0.08, 1319.0, 0 } }, {} },
        { "ui", SoundCue::Ui, 0, { plain(740, 0.05, Waveform::Triangle, 0.07) }, {} },
        { "win", SoundCue::Win, 0, spaced({ 523, 659, 784, 1047, 784, 1047, 1319 }, 0.11, 0.25, Waveform::Triangle, 0.13), {} },
    };
}

// Times are compared with a fixed tolerance, values with one relative to the expected value, so
// that 0.0001 and 1568 are held to the same precision. This needs expected values above zero.
void expectEvents(std::vector<Event> const& got, std::vector<Event> const& want)
{
    // A fatal assertion leaves only this helper, not the test that called it; here it keeps the
    // loop from indexing past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].change, want[i].change);
        EXPECT_NEAR(got[i].value, want[i].value, want[i].value * 1e-5);
        EXPECT_NEAR(got[i].time, want[i].time, timeTolerance);
    }
}

// The voice shape every tone shares: a 10 ms exponential attack from near silence to the peak, an
// exponential fall back by the end, the oscillator running 20 ms past it.
void expectTone(RecordingAudioGraph::ToneView const& got, ExpectedTone const& want, double start, int bus)
{
    EXPECT_EQ(got.waveform, want.waveform);
    std::vector<Event> frequency { { AudioParamName::Frequency, Change::SetAtTime, want.frequency, start } };
    if (want.endFrequency)
        frequency.push_back({ AudioParamName::Frequency, Change::ExponentialRamp, *want.endFrequency, start + want.duration });
    expectEvents(got.frequency, frequency);
    // The envelope starts and ends at 0.0001 rather than 0 because an exponential curve cannot
    // start from zero or reach it.
    expectEvents(got.envelope, { { AudioParamName::Gain, Change::SetAtTime, 0.0001, start },
                                   { AudioParamName::Gain, Change::ExponentialRamp, want.peak, start + 0.01 },
                                   { AudioParamName::Gain, Change::ExponentialRamp, 0.0001, start + want.duration } });
    // Both optionals are dereferenced below, so a voice that was not started or not stopped must
    // end the helper here.
    ASSERT_TRUE(got.start && got.stop);
    EXPECT_NEAR(*got.start, start, timeTolerance);
    // For the word's second note, started at t0 + 0.06, the peak comes at t0 + 0.07, the fall ends
    // at t0 + 0.20 and the oscillator stops at t0 + 0.22.
    EXPECT_NEAR(*got.stop, start + want.duration + 0.02, timeTolerance);
    EXPECT_EQ(got.feeds, bus);
}

TEST(SynthSoundEngine, EveryEffectPlaysItsNotes)
{
    for (auto const& effect : effectCases()) {
        SCOPED_TRACE(effect.name);
        SoundRig rig;
        rig.unlockQuietly();
        // Moves the clock away from zero, so that a voice placed at an absolute time instead of
        // relative to the current time would show. It also outlasts the one-second hold, so the
        // cue starts from a resting output.
        rig.advanceSeconds(1.5);
        int const mark = rig.graph.lastNodeId();
        double const t0 = rig.graph.currentTime();
        rig.engine.play(effect.cue, effect.arg);

        // Has to be checked before time moves on: tap expects one burst here, shuffle none
        // although its list holds eight.
        auto immediate = std::count_if(effect.bursts.begin(), effect.bursts.end(), [](auto const& b) { return !b.timerMs; });
        EXPECT_EQ(rig.graph.bursts(mark).size(), static_cast<std::size_t>(immediate)) << "timed bursts wait for their timers";
        // Long enough for the longest effect to end: the last win note starts at 0.66 and its
        // oscillator stops at 0.93. The release check below depends on that.
        rig.advanceSeconds(1);

        auto const tones = rig.graph.tones(mark);
        ASSERT_EQ(tones.size(), effect.tones.size());
        for (std::size_t i = 0; i < tones.size(); ++i) {
            SCOPED_TRACE("tone " + std::to_string(i));
            expectTone(tones[i], effect.tones[i], t0 + effect.tones[i].delay, rig.effectsBus());
        }

        auto const bursts = rig.graph.bursts(mark);
        ASSERT_EQ(bursts.size(), effect.bursts.size());
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            SCOPED_TRACE("burst " + std::to_string(i));
            auto const& want = effect.bursts[i];
            double const startsAt = t0 + want.timerMs.value_or(0) / 1000.0;
            EXPECT_NEAR(bursts[i].createdAt, startsAt, timeTolerance);
            ASSERT_TRUE(bursts[i].start);
            EXPECT_NEAR(*bursts[i].start, startsAt, timeTolerance);
            // The products are whole numbers, 1440 for 0.03 s and 1920 for 0.04 s; rounding only
            // absorbs floating-point error.
            EXPECT_EQ(bursts[i].samples.size(), static_cast<std::size_t>(std::lround(48000 * want.duration)));
            EXPECT_TRUE(bursts[i].bandPass);
            EXPECT_EQ(bursts[i].centre, want.centre);
            EXPECT_EQ(bursts[i].q, 0.8);
            EXPECT_EQ(bursts[i].gain, want.gain);
            EXPECT_EQ(bursts[i].feeds, rig.effectsBus());
        }

        // Only nodes made by the effect must be released. The speakers and the buses lie at or
        // below the mark and live on with the engine.
        for (auto const& node : rig.graph.nodes()) {
            if (node.id > mark) {
                EXPECT_TRUE(node.released) << "node " << node.id << " is never given back";
            }
        }
        EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
    }
}

TEST(SynthSoundEngine, UnlockBuildsTheBusesOnceAndWakesTheOutputEachTime)
{
    SoundRig rig;
    rig.unlockQuietly();
    int const master = rig.master();
    // The rig answers 0 when it finds no master, and the lookup below needs a real node.
    ASSERT_NE(master, 0);
    EXPECT_EQ(rig.graph.node(master).setValue(AudioParamName::Gain), 0.8);
    EXPECT_NE(rig.effectsBus(), 0);
    EXPECT_NE(rig.musicBus(), 0);
    EXPECT_EQ(rig.graph.nodes().size(), 4u) << "the speakers and three gains";

    rig.engine.unlock();
    rig.engine.unlock();
    EXPECT_EQ(rig.graph.opens, 1);
    // One resume from unlockQuietly and one from each of the two repeated calls, while the graph
    // was opened only once.
    EXPECT_EQ(rig.graph.resumes, 3);
    EXPECT_EQ(rig.graph.nodes().size(), 4u);
    EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
}

TEST(SynthSoundEngine, NothingSoundsOrWaitsBeforeTheFirstUnlock)
{
    SoundRig rig;
    for (SoundCue cue : allCues)
        rig.engine.play(cue);
    rig.engine.tone(440, 0.1, Waveform::Sine, 0.1);
    rig.engine.noise(0.03, 0.2, 3200);
    rig.engine.startMusic();
    EXPECT_EQ(rig.graph.opens, 0);
    // The shuffle normally leaves bursts waiting on timers, so a cue merely muted at this point
    // could still sound later; no timer may be set at all.
    EXPECT_EQ(rig.time.pendingTimers(), 0u);
    EXPECT_FALSE(rig.engine.musicRunning());

    rig.unlockQuietly();
    rig.advanceSeconds(2);
    EXPECT_EQ(rig.graph.nodes().size(), 4u) << "nothing asked for before the unlock may play after it";
    EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
}

TEST(SynthSoundEngine, WithoutAnOutputEveryCallStaysSilent)
{
    SoundRig rig;
    rig.graph.hasOutput = false;
    rig.engine.unlock();
    // The second call shows that the failed attempt is remembered: opens counts attempts and must
    // stay at 1.
    rig.engine.unlock();
    for (SoundCue cue : allCues)
        rig.engine.play(cue);
    rig.engine.tone(440, 0.1, Waveform::Sine, 0.1);
    rig.engine.noise(0.03, 0.2, 3200);
    rig.engine.startMusic();
    rig.advanceSeconds(2);
    EXPECT_EQ(rig.graph.opens, 1) << "a missing output is not looked for again";
    EXPECT_TRUE(rig.graph.nodes().empty());
    EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
}

TEST(SynthSoundEngine, SoundOffSilencesEffectsButNotTheMusic)
{
    SoundRig rig;
    rig.engine.setSound(false);
    rig.engine.unlock();
    // Taken after the unlock, while musicTones() below counts from the beginning. The two sizes
    // can therefore agree only if the unlock itself placed no notes and every later tone feeds the
    // music bus.
    int const mark = rig.graph.lastNodeId();
    rig.engine.play(SoundCue::Word);
    rig.engine.play(SoundCue::Shuffle);
    rig.advanceSeconds(1);
    EXPECT_TRUE(rig.graph.bursts(mark).empty());
    EXPECT_FALSE(rig.musicTones().empty());
    EXPECT_EQ(rig.musicTones().size(), rig.graph.tones(mark).size()) << "only music";

    rig.engine.setSound(true);
    int const again = rig.graph.lastNodeId();
    rig.engine.play(SoundCue::Ui);
    // Counted without advancing time, so that the running music gets no timer tick in which to add
    // notes of its own.
    EXPECT_EQ(rig.graph.tones(again).size(), 1u);
}

TEST(SynthSoundEngine, ToneTakesItsBusAndDelay)
{
    SoundRig rig;
    rig.unlockQuietly();
    double const t0 = rig.graph.currentTime();
    // Tones are recorded in call order, not in order of sounding: this one starts half a second
    // later than the next but is still tones[0]. The second call leaves out the last three
    // arguments and so checks their defaults.
    rig.engine.tone(300, 0.2, Waveform::Square, 0.3, 600.0, 0.5, SynthSoundEngine::Bus::Music);
    rig.engine.tone(300, 0.2, Waveform::Sine, 0.3);
    auto const tones = rig.graph.tones();
    ASSERT_EQ(tones.size(), 2u);
    expectTone(tones[0], { 300, 0.2, Waveform::Square, 0.3, 600.0, 0.5 }, t0 + 0.5, rig.musicBus());
    expectTone(tones[1], plain(300, 0.2, Waveform::Sine, 0.3), t0, rig.effectsBus());
}

TEST(SynthSoundEngine, AToneThatCannotRampIsDropped)
{
    struct Case { double frequency, duration, peak; std::optional<double> end; };
    // NaN has a case of its own because every ordered comparison with it is false, so a guard that
    // only rejects values at or below zero would let it through.
    for (auto const& [frequency, duration, peak, end] : { Case { 0, 0.1, 0.1, {} }, Case { 440, 0, 0.1, {} },
             Case { 440, 0.1, 0, {} }, Case { 440, 0.1, -0.1, {} }, Case { 440, 0.1, 0.1, 0.0 }, Case { NAN, 0.1, 0.1, {} } }) {
        SoundRig rig;
        rig.unlockQuietly();
        rig.engine.tone(frequency, duration, Waveform::Sine, peak, end);
        EXPECT_EQ(rig.graph.nodes().size(), 4u) << frequency << " " << duration << " " << peak;
        EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
    }
}

TEST(SynthSoundEngine, NoiseFadesLinearlyOverTheOutputsSampleRate)
{
    struct Case { double rate; double duration; std::size_t length; };
    // The length is rate times duration: 48000 × 0.03 = 1440 and 44100 × 0.04 = 1764. The last
    // case comes to 0.8 of a sample, which must count as none rather than be rounded up to one.
    for (auto const& [rate, duration, length] : { Case { 48000, 0.03, 1440 }, Case { 44100, 0.04, 1764 }, Case { 8000, 0.0001, 0 } }) {
        SCOPED_TRACE(rate);
        // Every draw is 0, the bottom of the range, so each sample is exactly −(1 − k / n).
        SoundRig rig(std::make_unique<ScriptedRandomSource>(std::vector<double> { 0.0 }));
        // Set before the unlock, so that the output already has this rate when the engine opens
        // it.
        rig.graph.rate = rate;
        rig.unlockQuietly();
        rig.engine.noise(duration, 0.5, 1000);
        auto const bursts = rig.graph.bursts();
        EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
        if (length == 0) {
            EXPECT_TRUE(bursts.empty()) << "a burst too short for one sample plays nothing";
            continue;
        }
        ASSERT_EQ(bursts.size(), 1u);
        auto const& samples = bursts[0].samples;
        ASSERT_EQ(samples.size(), length);
        EXPECT_FLOAT_EQ(samples[0], -1.0f);
        // Both lengths are even, so the middle sample falls exactly on half: for 1440, k = 720
        // gives −(1 − 720 / 1440) = −0.5.
        EXPECT_FLOAT_EQ(samples[length / 2], -0.5f);
        EXPECT_FLOAT_EQ(samples[length - 1], -1.0f / static_cast<float>(length));
        EXPECT_EQ(bursts[0].gain, 0.5);
        EXPECT_EQ(bursts[0].centre, 1000);
    }
}

TEST(SynthSoundEngine, EveryBurstDrawsFreshNoise)
{
    SoundRig rig;
    rig.unlockQuietly();
    rig.engine.play(SoundCue::Tap);
    rig.engine.play(SoundCue::Tap);
    auto const bursts = rig.graph.bursts();
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NE(bursts[0].samples, bursts[1].samples);
    for (auto const& burst : bursts) {
        double const n = static_cast<double>(burst.samples.size());
        // Random samples can only be held to the fading limit, not to exact values: halfway
        // through a burst none may exceed 0.5 in size. The small margin covers single-precision
        // rounding.
        for (std::size_t k = 0; k < burst.samples.size(); ++k)
            ASSERT_LE(std::abs(burst.samples[k]), 1.0 - static_cast<double>(k) / n + 1e-6) << k;
    }
}

TEST(SynthSoundEngine, BurstsDueAfterTheEngineIsGoneAreDropped)
{
    SoundRig rig;
    rig.engine.unlock();
    rig.engine.play(SoundCue::Shuffle);
    // By 100 ms the bursts due at 0, 40 and 80 ms have played, and those from 120 to 280 ms are
    // still to come.
    rig.advanceSeconds(0.1);
    std::size_t const played = rig.graph.bursts().size();
    // The timeline and the graph belong to the rig and outlive the engine, so time can still run
    // past the due bursts. The rig's engine reference dangles from here on and must not be used.
    rig.engineOwner.reset();
    EXPECT_EQ(rig.time.repeatingTimers(), 0u) << "the music timer goes with the engine";
    rig.advanceSeconds(1);
    EXPECT_EQ(rig.graph.bursts().size(), played);
}

// The output is suspended while nothing sounds, so that silence costs no audio thread: after the
// last voice placed has ended (a burst still waiting for its timer counts as placed) and a hold of
// one second, and it is running again before the next voice is placed.
TEST(SynthSoundEngine, TheOutputRestsAfterTheLastSoundAndWakesBeforeTheNext)
{
    constexpr double hold = 1.0;
    struct Case {
        SoundCue cue;
        double lastEnds;   // seconds after the call, the oscillators' release included
    };
    // Each sum is the last voice's delay, its length and, for tones, the 0.02 release. The word's
    // third note gives 0.12 + 0.14 + 0.02 = 0.28. The shuffle has only noise, hence no release,
    // and in the tap the tone outlasts the burst.
    Case const cases[] { { SoundCue::Letter, 0.09 + 0.02 }, { SoundCue::Word, 0.12 + 0.14 + 0.02 },
        { SoundCue::Tap, 0.03 + 0.02 }, { SoundCue::Shuffle, 0.28 + 0.04 }, { SoundCue::Win, 0.66 + 0.25 + 0.02 } };
    for (auto const& [cue, lastEnds] : cases) {
        SCOPED_TRACE(std::string(soundCueName(cue)));
        SoundRig rig;
        rig.unlockQuietly();
        // The two steps bracket the hold, looking at 0.98 s and 1.02 s after the unlock.
        rig.advanceSeconds(hold - 0.02);
        EXPECT_FALSE(rig.graph.suspended) << "held for a moment after the unlock";
        rig.advanceSeconds(0.04);
        ASSERT_TRUE(rig.graph.suspended) << "nothing sounds after the unlock with the music off";

        int const resumes = rig.graph.resumes;
        rig.engine.play(cue);
        rig.advanceSeconds(0.01);   // the shuffle's first burst comes from a timer too
        EXPECT_EQ(rig.graph.resumes, resumes + 1);
        // With the 0.01 already passed, this lands 0.02 before the last end plus the hold, and the
        // next step lands 0.02 after it.
        rig.advanceSeconds(lastEnds + hold - 0.03);
        EXPECT_FALSE(rig.graph.suspended) << "suspended before the last sound and the hold were over";
        rig.advanceSeconds(0.04);
        EXPECT_TRUE(rig.graph.suspended);
        EXPECT_TRUE(rig.engine.resting());
        EXPECT_EQ(rig.graph.faults, std::vector<std::string> {}) << "every node made on a running output";
    }
}

// An output that the system holds suspended (no gesture yet) has a clock that stands still: its
// voices never end by that clock, and the engine must not check again and again for ever.
TEST(SynthSoundEngine, AClockThatStandsStillStillLetsTheOutputRest)
{
    SoundRig rig;
    rig.unlockQuietly();
    rig.engine.play(SoundCue::Win);
    // Timers see ten seconds go by while the audio clock gains at most half a second before it is
    // set back, so it does not reach the end of the win cue at 0.93.
    for (int i = 0; i < 20; ++i) {
        rig.advanceSeconds(0.5);
        rig.graph.jump(-0.5);   // the audio clock has not moved
    }
    EXPECT_TRUE(rig.graph.suspended);
    EXPECT_EQ(rig.time.pendingTimers(), 0u) << "no check left waiting";
    EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
}

TEST(SynthSoundEngine, MusicKeepsTheOutputUpUntilItsLastPlacedNoteHasEnded)
{
    SoundRig rig;
    rig.engine.unlock();
    rig.advanceSeconds(20);
    EXPECT_EQ(rig.graph.suspends, 0) << "the music's notes overlap: there is no silence to rest in";

    // Stopping places no further notes but leaves those already handed to the graph, so the end to
    // wait for is the latest oscillator stop among them.
    rig.engine.stopMusic();
    double lastEnds = 0;
    for (auto const& note : rig.musicTones())
        lastEnds = std::max(lastEnds, note.stop.value_or(0));
    double const now = rig.graph.currentTime();
    // Without a note still to end, the wait computed below would not test that placed notes play
    // out.
    ASSERT_GT(lastEnds, now);
    rig.advanceSeconds(lastEnds - now + 1.0 - 0.02);
    EXPECT_FALSE(rig.graph.suspended) << "the placed notes play out, and the hold after them";
    rig.advanceSeconds(0.04);
    EXPECT_TRUE(rig.graph.suspended);

    rig.engine.startMusic();
    // Checked before time moves, so the wake-up must come from startMusic() itself and not from a
    // later timer tick.
    EXPECT_FALSE(rig.graph.suspended) << "woken before the first chord is placed";
    rig.advanceSeconds(1);
    EXPECT_FALSE(rig.musicTones().empty());
    EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
}

}
}
