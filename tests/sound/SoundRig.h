// SoundRig: a SynthSoundEngine on a recording audio graph and the fake timeline, with the buses
// found by where they sit in the graph: master feeds the speakers, the effects and music buses feed master.
#pragma once

#include "game/sound/SynthSoundEngine.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingAudioGraph.h"

#include <memory>

namespace lexorb::testing {

struct SoundRig {
    explicit SoundRig(std::unique_ptr<RandomSource> source = std::make_unique<SeededRandomSource>(7))
        : random(std::move(source))
    {
    }

    // Unlocked with the music off, so that only effects reach the graph.
    void unlockQuietly()
    {
        engine.setMusic(false);
        engine.unlock();
    }

    int master() const
    {
        for (auto const& node : graph.nodes())
            if (node.outputs == std::vector<int> { RecordingAudioGraph::destinationId })
                return node.id;
        return 0;
    }
    // The gain that feeds master at `level`; 0 when there is none.
    int busAt(double level) const
    {
        int const into = master();
        for (auto const& node : graph.nodes())
            if (into && node.outputs == std::vector<int> { into } && node.setValue(AudioParamName::Gain) == level)
                return node.id;
        return 0;
    }
    int effectsBus() const { return busAt(1.0); }
    int musicBus() const { return busAt(0.22); }

    // The voices on the music bus, in the order they were made.
    std::vector<RecordingAudioGraph::ToneView> musicTones() const
    {
        std::vector<RecordingAudioGraph::ToneView> out;
        for (auto& tone : graph.tones())
            if (tone.feeds == musicBus())
                out.push_back(tone);
        return out;
    }

    // Moves the game thread's time on; the audio clock follows.
    void advanceSeconds(double seconds) { time.advance(static_cast<std::int64_t>(seconds * 1000 + 0.5)); }

    FakeTime time;
    RecordingAudioGraph graph { time };
    std::unique_ptr<RandomSource> random;
    std::unique_ptr<SynthSoundEngine> engineOwner { std::make_unique<SynthSoundEngine>(graph, time.timers(), *random) };
    SynthSoundEngine& engine { *engineOwner };
};

}
