// The page's AudioGraph: Web Audio through audio.js. Handles are indices into its node table.
#pragma once

#include "platform/AudioGraph.h"

namespace lexorb::web {

// Keeps no state of its own: an AudioNode is only a number, so copying one makes no second node,
// and a number is meaningful only to the script that gave it out.
class WebAudioGraph final : public AudioGraph {
public:
    Result<Ok> open() override;
    void resume() override;
    void suspend() override;
    double currentTime() const override;
    double sampleRate() const override;
    // The output has the fixed number 1, so it is named without a call to the script; both sides
    // must keep that number for it.
    AudioNode destination() const override { return AudioNode { 1 }; }
    AudioNode createGain() override;
    AudioNode createOscillator(Waveform) override;
    AudioNode createBiquadFilter(BiquadType) override;
    AudioNode createBufferSource(std::vector<float> samples) override;
    void connect(AudioNode from, AudioNode to) override;
    void setValue(AudioNode, AudioParamName, double value) override;
    void setValueAtTime(AudioNode, AudioParamName, double value, double time) override;
    void exponentialRampToValueAtTime(AudioNode, AudioParamName, double value, double time) override;
    void start(AudioNode source, double time) override;
    void stop(AudioNode source, double time) override;
    void release(AudioNode) override;
};

}
