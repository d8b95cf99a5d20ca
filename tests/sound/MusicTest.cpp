// The music loop on a recording audio graph: its first chord after the lead-in, the chord order,
// the look-ahead, the skip after a stall, and how starting and stopping follow the settings.
#include "tests/sound/SoundRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

namespace lexorb {
namespace {

using testing::RecordingAudioGraph;
using testing::SoundRig;

// Drives the music loop on a fake timeline and checks the voices that reached the graph. The tests
// unlock or start the engine, move time on so that its 60 ms timer ticks, and read what landed on
// the music bus. stepsFrom turns those voices back into step numbers, lastStepPlaced works out how
// far the look-ahead should have got, and expectUnbrokenLoop compares the two. The origin must be
// read before the music starts, as the clock's time plus the 0.1 s lead-in, or the step numbers
// come out wrong. One step is 60 / 72 / 2 = 0.41667 s.
constexpr double step = 60.0 / 72.0 / 2.0;
constexpr double pitchTolerance = 0.005;
constexpr double timeTolerance = 1e-9;
// Indexed by (k / 8) % 4 for step k: steps 0 to 7 take 73.42, and step 32 comes back to it.
constexpr std::array<double, 4> bassOfChord { 73.42, 61.74, 82.41, 55.00 };

// The notes of one step of the loop, as the graph received them.
struct Step {
    std::optional<double> bass;
    std::vector<double> melody;
};

// Music notes by step number, counted from `origin`; every note must sit exactly on a step.
std::map<long, Step> stepsFrom(std::vector<RecordingAudioGraph::ToneView> const& tones, double origin)
{
    std::map<long, Step> steps;
    for (auto const& tone : tones) {
        // Distance from the origin in steps: with the origin at 0.1 s, a start at 0.51667 s gives
        // 1. A note between two steps is still filed under the nearer one, but fails the check
        // against that step's exact time.
        double const exact = (*tone.start - origin) / step;
        long const k = std::lround(exact);
        EXPECT_NEAR(*tone.start, origin + static_cast<double>(k) * step, timeTolerance) << "off the beat";
        double const frequency = tone.frequency.front().value;
        // Event 0 sets the near-silent start and event 1 is the ramp to the peak; at() throws if a
        // voice has no second event.
        double const peak = tone.envelope.at(1).value;
        // Voices run 0.02 s past their nominal length, so that tail comes off first. A melody note
        // is left with 1.6 × 0.41667 = 0.66667 s.
        double const duration = *tone.stop - *tone.start - 0.02;
        if (tone.waveform == Waveform::Triangle) {
            // Checked before the assignment below, which would overwrite an earlier bass note.
            // Doubled melody notes are collected instead, and expectUnbrokenLoop catches them by
            // their count.
            EXPECT_FALSE(steps[k].bass) << "two bass notes on step " << k;
            EXPECT_EQ(peak, 0.5);
            EXPECT_NEAR(duration, 0.75, timeTolerance);
            steps[k].bass = frequency;
        } else {
            EXPECT_EQ(tone.waveform, Waveform::Sine);
            EXPECT_EQ(peak, 0.16);
            EXPECT_NEAR(duration, 1.6 * step, timeTolerance);
            steps[k].melody.push_back(frequency);
        }
    }
    return steps;
}

// The last step that the music timer, started at the beginning of the timeline, has reached by now
// with its quarter-second look-ahead.
long lastStepPlaced(SoundRig const& rig, double origin)
{
    // The remainder is the time since the last 60 ms tick: at 14,000 ms it is 20, so that tick
    // fell at 13.98 s.
    double const lastTick = rig.graph.currentTime() - static_cast<double>(rig.time.elapsedMs() % 60) / 1000.0;
    // A step is placed when it starts strictly before the edge of the look-ahead, and ceil minus 1
    // is the largest whole number below that edge. At 14 s: (13.98 + 0.25 - 0.1) / 0.41667 = 33.9,
    // so step 33.
    return static_cast<long>(std::ceil((lastTick + 0.25 - origin) / step)) - 1;
}

// Steps first..last are all there, once each, with the bass of their chord on every beat.
void expectUnbrokenLoop(std::map<long, Step> const& steps, long first, long last)
{
    // begin() and rbegin() cannot be read on an empty map. The ASSERT leaves just this helper, and
    // the calling test carries on.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.begin()->first, first);
    EXPECT_EQ(steps.rbegin()->first, last);
    // Map keys are unique, so once both ends are right, this count rules out a gap between them.
    EXPECT_EQ(static_cast<long>(steps.size()), last - first + 1);
    for (auto const& [k, notes] : steps) {
        SCOPED_TRACE(k);
        EXPECT_EQ(notes.melody.size(), 1u);
        EXPECT_EQ(notes.bass.has_value(), k % 2 == 0);
        if (notes.bass) {
            // Integer division groups eight steps to a chord: step 18 gives 18 / 8 = 2, the bass
            // at 82.41.
            EXPECT_NEAR(*notes.bass, bassOfChord[static_cast<std::size_t>((k / 8) % 4)], pitchTolerance);
        }
    }
}

TEST(Music, TheFirstUnlockStartsTheFirstChordAfterTheLeadIn)
{
    SoundRig rig;
    double const t0 = rig.graph.currentTime();
    rig.engine.unlock();
    EXPECT_TRUE(rig.engine.musicRunning());
    EXPECT_TRUE(rig.musicTones().empty()) << "the first notes wait for the first tick";
    rig.time.advance(60);
    auto const tones = rig.musicTones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_NEAR(*tones[0].start, t0 + 0.1, timeTolerance);
    EXPECT_NEAR(tones[0].frequency.front().value, 73.42, pitchTolerance);
    EXPECT_EQ(tones[0].waveform, Waveform::Triangle);
    EXPECT_NEAR(*tones[1].start, t0 + 0.1, timeTolerance);
    EXPECT_NEAR(tones[1].frequency.front().value, 587.33, pitchTolerance);
    EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
}

// The first tick finds the clock 0.36 s on, past the planned start at 0.1 s. The lead-in is then
// counted again from that tick, so step 0 is neither lost nor late.
TEST(Music, AClockThatRunsAheadBeforeTheFirstTickStillStartsAtTheFirstChord)
{
    // An output opened inside a gesture can start its clock late and then jump past the lead-in.
    SoundRig rig;
    rig.engine.unlock();
    rig.graph.jump(0.3);
    rig.time.advance(60);
    double const now = rig.graph.currentTime();
    auto const tones = rig.musicTones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_NEAR(tones[0].frequency.front().value, 73.42, pitchTolerance);
    EXPECT_NEAR(tones[1].frequency.front().value, 587.33, pitchTolerance);
    EXPECT_NEAR(*tones[0].start, now + 0.1, timeTolerance);
}

TEST(Music, TheLoopPlaysFourChordsAndComesRound)
{
    SoundRig rig;
    double const origin = rig.graph.currentTime() + 0.1;
    rig.engine.unlock();
    // One round is 32 steps, or 13.33 s, so 14 s reaches steps 32 and 33 of the next round.
    rig.advanceSeconds(14);
    auto const steps = stepsFrom(rig.musicTones(), origin);
    long const last = lastStepPlaced(rig, origin);
    expectUnbrokenLoop(steps, 0, last);
    ASSERT_GE(last, 33) << "one whole loop and the next one's start";

    std::vector<double> firstChord;
    for (long k = 0; k < 8; ++k)
        firstChord.push_back(steps.at(k).melody.at(0));
    std::vector<double> const want { 587.33, 739.99, 880.00, 739.99, 880.00, 739.99, 587.33, 880.00 };
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(firstChord[i], want[i], pitchTolerance) << i;
    // Each chord's melody opens on its root an octave up.
    EXPECT_NEAR(steps.at(8).melody.at(0), 493.88, pitchTolerance);
    // Eight times the chord's bass, three octaves above it: 8 × 82.41 is 659.28, within the
    // tolerance.
    EXPECT_NEAR(steps.at(16).melody.at(0), 659.26, pitchTolerance);
    EXPECT_NEAR(steps.at(24).melody.at(0), 440.00, pitchTolerance);
    EXPECT_NEAR(steps.at(32).melody.at(0), 587.33, pitchTolerance);
    EXPECT_EQ(rig.graph.faults, std::vector<std::string> {});
}

TEST(Music, NotesArePlacedAQuarterSecondAhead)
{
    SoundRig rig;
    rig.engine.unlock();
    rig.time.advance(240);
    EXPECT_EQ(rig.musicTones().size(), 2u) << "step 1 at 0.517 s is still beyond 0.24 + 0.25 s";
    rig.time.advance(60);
    EXPECT_EQ(rig.musicTones().size(), 3u) << "now it is within reach";

    rig.advanceSeconds(10);
    for (auto const& tone : rig.musicTones()) {
        // Step 1 starts at 0.517 s and is placed by the tick at 0.30 s, a lead of 0.217 s. The
        // tick before did not reach it, so a lead cannot fall more than one 60 ms tick below 0.25
        // s.
        double const lead = *tone.start - tone.createdAt;
        if (lead < 0.1)
            continue;   // the first step, placed in the lead-in
        EXPECT_LT(lead, 0.25);
        EXPECT_GE(lead, 0.25 - 0.06 - timeTolerance) << "placed later than the tick before could have";
    }
}

TEST(Music, AfterAStallTheLoopSkipsToItsPlaceInsteadOfPilingUp)
{
    SoundRig rig;
    double const origin = rig.graph.currentTime() + 0.1;
    rig.engine.unlock();
    rig.advanceSeconds(2);
    std::size_t const before = rig.musicTones().size();

    rig.graph.jump(5);   // five seconds of audio while no timer ran
    rig.time.advance(60);
    double const resumedAt = rig.graph.currentTime();
    auto const tones = rig.musicTones();
    ASSERT_GE(tones.size(), before);
    EXPECT_LE(tones.size() - before, 2u) << "at most one step per tick";
    for (std::size_t i = before; i < tones.size(); ++i)
        EXPECT_GE(*tones[i].start, resumedAt) << "no note is placed in the past";

    rig.advanceSeconds(4);
    auto const all = rig.musicTones();
    std::vector<RecordingAudioGraph::ToneView> const after(all.begin() + static_cast<long>(before), all.end());
    // The grid keeps its old origin through the stall: (7.06 - 0.1) / 0.41667 = 16.7, so the loop
    // goes on at step 17, and steps 6 to 16 are left out.
    long const firstAfter = static_cast<long>(std::ceil((resumedAt - origin) / step));
    expectUnbrokenLoop(stepsFrom(after, origin), firstAfter, lastStepPlaced(rig, origin));
}

TEST(Music, StopPlacesNoMoreNotesAndLetsPlacedOnesPlayOut)
{
    SoundRig rig;
    rig.engine.unlock();
    // At 3 s the look-ahead has already placed step 7, which starts at 3.017 s, so a note is still
    // to come when the music stops.
    rig.advanceSeconds(3);
    double const stoppedAt = rig.graph.currentTime();
    rig.engine.stopMusic();
    EXPECT_FALSE(rig.engine.musicRunning());
    EXPECT_EQ(rig.time.repeatingTimers(), 0u);
    auto const placed = rig.musicTones();
    rig.advanceSeconds(3);
    auto const later = rig.musicTones();
    ASSERT_EQ(later.size(), placed.size());
    EXPECT_GT(*later.back().start, stoppedAt) << "a note placed ahead of the stop";
    EXPECT_EQ(later.back().envelope.size(), 3u);
    EXPECT_NEAR(*later.back().stop, *later.back().start + 1.6 * step + 0.02, timeTolerance) << "not cut short";
}

// A restart at 1 s would put a note at 1.1 s, 2.4 steps from the origin and off the beat. A second
// timer would show in the timer count.
TEST(Music, StartingWhileRunningChangesNothing)
{
    SoundRig rig;
    double const origin = rig.graph.currentTime() + 0.1;
    rig.engine.unlock();
    rig.advanceSeconds(1);
    rig.engine.startMusic();
    rig.engine.startMusic();
    EXPECT_EQ(rig.time.repeatingTimers(), 1u);
    rig.advanceSeconds(2);
    expectUnbrokenLoop(stepsFrom(rig.musicTones(), origin), 0, lastStepPlaced(rig, origin));
}

TEST(Music, EveryStartBeginsAtTheFirstChord)
{
    SoundRig rig;
    rig.engine.unlock();
    // By now the loop is in its second chord, so the pitches below tell a fresh start from a
    // resumed one.
    rig.advanceSeconds(5);
    rig.engine.stopMusic();
    rig.advanceSeconds(1);
    std::size_t const before = rig.musicTones().size();
    double const restartedAt = rig.graph.currentTime();
    rig.engine.startMusic();
    rig.time.advance(60);
    auto const tones = rig.musicTones();
    ASSERT_EQ(tones.size(), before + 2);
    EXPECT_NEAR(*tones[before].start, restartedAt + 0.1, timeTolerance);
    EXPECT_NEAR(tones[before].frequency.front().value, 73.42, pitchTolerance);
    EXPECT_NEAR(tones[before + 1].frequency.front().value, 587.33, pitchTolerance);
}

TEST(Music, TheSettingStopsButNeverStartsIt)
{
    SoundRig rig;
    rig.engine.unlock();
    rig.advanceSeconds(1);
    rig.engine.setMusic(false);
    EXPECT_FALSE(rig.engine.musicRunning());
    std::size_t const placed = rig.musicTones().size();
    // Node ids grow as nodes are made, so tones(mark) leaves out the music placed so far.
    int const mark = rig.graph.lastNodeId();
    rig.engine.play(SoundCue::Word);
    EXPECT_EQ(rig.graph.tones(mark).size(), 3u) << "effects go on";
    rig.engine.startMusic();
    EXPECT_FALSE(rig.engine.musicRunning()) << "music is off";

    rig.engine.setMusic(true);
    rig.advanceSeconds(1);
    EXPECT_EQ(rig.musicTones().size(), placed);
    rig.engine.startMusic();
    rig.time.advance(60);
    EXPECT_EQ(rig.musicTones().size(), placed + 2);
}

TEST(Music, OnlyTheFirstUnlockStartsIt)
{
    SoundRig off;
    // This uses up the first unlock while the music is off; the later unlock then has nothing to
    // start.
    off.unlockQuietly();
    off.engine.setMusic(true);
    off.engine.unlock();
    EXPECT_FALSE(off.engine.musicRunning()) << "music switched on after the first unlock waits for a puzzle";

    SoundRig menu;
    menu.engine.unlock();
    menu.engine.stopMusic();   // back at the menu
    menu.engine.unlock();
    EXPECT_FALSE(menu.engine.musicRunning());
}

}
}
