/*
 * Passes the audio graph's calls across to the page's script. C++ holds nothing but integer
 * handles, wrapped as AudioNode, while the nodes they stand for live on the script's side. A sound
 * is built by creating nodes, setting or scheduling their values, connecting them and starting a
 * source; release() hands a number back. Only open() turns the script's answer into a Result. Enum
 * values cross as plain integers, so their numbering is a contract with the script.
 */
#include "platform/web/WebAudioGraph.h"

extern "C" {
int lexorb_audioOpen();
void lexorb_audioResume();
void lexorb_audioSuspend();
double lexorb_audioTime();
double lexorb_audioSampleRate();
int lexorb_audioCreateGain();
int lexorb_audioCreateOscillator(int wave);
int lexorb_audioCreateBandPass();
int lexorb_audioCreateBufferSource(float const* samples, int count);
void lexorb_audioConnect(int from, int to);
void lexorb_audioSetValue(int id, int name, double value);
void lexorb_audioSetValueAtTime(int id, int name, double value, double time);
void lexorb_audioExponentialRamp(int id, int name, double value, double time);
void lexorb_audioStart(int id, double time);
void lexorb_audioStop(int id, double time);
void lexorb_audioRelease(int id);
}

namespace lexorb::web {

Result<Ok> WebAudioGraph::open()
{
    // The script answers 0 when it could not open an output.
    if (!lexorb_audioOpen())
        return Error { "no audio output" };
    return Ok {};
}

void WebAudioGraph::resume() { lexorb_audioResume(); }
void WebAudioGraph::suspend() { lexorb_audioSuspend(); }
double WebAudioGraph::currentTime() const { return lexorb_audioTime(); }
double WebAudioGraph::sampleRate() const { return lexorb_audioSampleRate(); }
AudioNode WebAudioGraph::createGain() { return { lexorb_audioCreateGain() }; }
AudioNode WebAudioGraph::createOscillator(Waveform wave) { return { lexorb_audioCreateOscillator(static_cast<int>(wave)) }; }
// The type is not read: the node is a band-pass, so a further BiquadType would need a script
// function of its own.
AudioNode WebAudioGraph::createBiquadFilter(BiquadType) { return { lexorb_audioCreateBandPass() }; }

AudioNode WebAudioGraph::createBufferSource(std::vector<float> samples)
{
    // The vector belongs to this call and dies when it returns, so the pointer is good only while
    // the script function runs. The count is in floats, not bytes.
    return { lexorb_audioCreateBufferSource(samples.data(), static_cast<int>(samples.size())) };
}

void WebAudioGraph::connect(AudioNode from, AudioNode to) { lexorb_audioConnect(from.id, to.id); }

void WebAudioGraph::setValue(AudioNode node, AudioParamName name, double value)
{
    lexorb_audioSetValue(node.id, static_cast<int>(name), value);
}

void WebAudioGraph::setValueAtTime(AudioNode node, AudioParamName name, double value, double time)
{
    // The time is a point on the clock that currentTime() reads, not a delay from now.
    lexorb_audioSetValueAtTime(node.id, static_cast<int>(name), value, time);
}

void WebAudioGraph::exponentialRampToValueAtTime(AudioNode node, AudioParamName name, double value, double time)
{
    // Web Audio ramps from the previously scheduled value and refuses a target of 0, so a fade-out
    // has to end at a small positive value.
    lexorb_audioExponentialRamp(node.id, static_cast<int>(name), value, time);
}

void WebAudioGraph::start(AudioNode source, double time) { lexorb_audioStart(source.id, time); }
void WebAudioGraph::stop(AudioNode source, double time) { lexorb_audioStop(source.id, time); }
void WebAudioGraph::release(AudioNode node) { lexorb_audioRelease(node.id); }

}
