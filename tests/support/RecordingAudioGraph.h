// RecordingAudioGraph: an audio graph that sounds nothing and keeps everything asked of it — nodes,
// connections, scheduled changes, starts, stops and releases, at the audio time they were asked —
// and writes down each breach of the graph's contract that a real platform would throw on or leak.
#pragma once

#include "platform/AudioGraph.h"
#include "tests/support/FakeTime.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace lexorb::testing {

// Keeps nodes in creation order in one list, where a node's id is its place counted from 1, and
// lets a test read the list raw or as whole voices through tones() and bursts(). open() comes
// first, since it makes the destination, which has to be node 1. Creation goes through add(), and
// calls on a node go through live(), which checks the handle. A breach is added to `faults` and
// does not stop the call, except that a call on an unknown node changes nothing. Nodes are not
// removed, so ids stay valid and released nodes can still be read.
class RecordingAudioGraph final : public AudioGraph {
public:
    enum class Kind { Destination, Gain, Oscillator, BiquadFilter, BufferSource };
    enum class Change { Set, SetAtTime, ExponentialRamp };

    struct ParamEvent {
        AudioParamName param;
        Change change;
        double value;
        double time;   // the audio time asked for; for Set, the time of the call
        // Values and times are compared exactly, with no tolerance, so an expected time has to
        // come out as the very same double.
        bool operator==(ParamEvent const&) const = default;
    };

    struct Node {
        int id { 0 };
        Kind kind { Kind::Gain };
        double createdAt { 0 };
        Waveform waveform { Waveform::Sine };
        BiquadType filter { BiquadType::BandPass };
        std::vector<float> samples;
        std::vector<ParamEvent> events;
        std::vector<int> outputs;
        std::optional<double> start;
        std::optional<double> stop;
        bool released { false };

        // The events of one parameter, in the order asked.
        std::vector<ParamEvent> eventsOf(AudioParamName param) const
        {
            std::vector<ParamEvent> out;
            std::copy_if(events.begin(), events.end(), std::back_inserter(out), [param](ParamEvent const& e) { return e.param == param; });
            return out;
        }
        // The value last set at once, if any.
        std::optional<double> setValue(AudioParamName param) const
        {
            // Scheduled changes and ramps are passed over; a parameter that only had those gives
            // nullopt.
            std::optional<double> out;
            for (auto const& e : events)
                if (e.param == param && e.change == Change::Set)
                    out = e.value;
            return out;
        }
    };

    // An enveloped oscillator voice as the graph saw it.
    struct ToneView {
        double createdAt { 0 };
        Waveform waveform { Waveform::Sine };
        std::vector<ParamEvent> frequency;
        std::vector<ParamEvent> envelope;
        std::optional<double> start;
        std::optional<double> stop;
        int feeds { 0 };   // the node the envelope sends to
    };

    // A noise burst as the graph saw it: buffer → filter → gain → `feeds`.
    struct NoiseView {
        double createdAt { 0 };
        std::vector<float> samples;
        std::optional<double> start;
        std::optional<double> centre;
        std::optional<double> q;
        std::optional<double> gain;
        bool bandPass { false };
        int feeds { 0 };
    };

    // The audio clock follows the fake timeline, from `clockAtStart` seconds.
    explicit RecordingAudioGraph(FakeTime& time, double clockAtStart = 5.0) : m_time(time), m_clockOffset(clockAtStart) { }

    // Moves the audio clock on by itself: the output kept playing while the game thread stood still.
    void jump(double seconds) { m_clockOffset += seconds; }

    Result<Ok> open() override
    {
        ++opens;
        if (m_open)
            fault("open called twice");
        // A failed open leaves the graph closed, so a later attempt is no fault, though it is
        // counted in `opens` too.
        if (!hasOutput)
            return Error { "no audio output" };
        // Set before the destination is added, because add() reports any node made without an open
        // output.
        m_open = true;
        add(Kind::Destination);
        return Ok {};
    }
    void resume() override
    {
        checkOpen("resume");
        ++resumes;
        suspended = false;
    }
    void suspend() override
    {
        checkOpen("suspend");
        ++suspends;
        suspended = true;
    }
    // Seconds, made of the fake timeline and the offset: with the default start, 250 ms of advance
    // gives 5.25, and a jump(2) after that gives 7.25.
    double currentTime() const override { return m_clockOffset + static_cast<double>(m_time.elapsedMs()) / 1000.0; }
    double sampleRate() const override { return rate; }
    AudioNode destination() const override { return { destinationId }; }

    AudioNode createGain() override { return add(Kind::Gain); }
    AudioNode createOscillator(Waveform waveform) override
    {
        AudioNode node = add(Kind::Oscillator);
        // add() has just appended the node, so the last entry is the one to fill in.
        m_nodes.back().waveform = waveform;
        return node;
    }
    AudioNode createBiquadFilter(BiquadType type) override
    {
        AudioNode node = add(Kind::BiquadFilter);
        m_nodes.back().filter = type;
        return node;
    }
    AudioNode createBufferSource(std::vector<float> samples) override
    {
        // Checked before the samples are moved into the node. An empty buffer still makes a node,
        // so the caller gets a usable handle.
        if (samples.empty())
            fault("empty sample buffer");
        AudioNode node = add(Kind::BufferSource);
        m_nodes.back().samples = std::move(samples);
        return node;
    }

    void connect(AudioNode from, AudioNode to) override
    {
        Node* source = live(from, "connect");
        // The target is looked up first, so bad handles at both ends are both reported. The order
        // of connecting matters: tones() and bursts() follow only a node's first output.
        if (live(to, "connect") && source)
            source->outputs.push_back(to.id);
    }

    void setValue(AudioNode node, AudioParamName param, double value) override
    {
        change(node, param, Change::Set, value, currentTime());
    }
    void setValueAtTime(AudioNode node, AudioParamName param, double value, double time) override
    {
        change(node, param, Change::SetAtTime, value, time);
    }
    void exponentialRampToValueAtTime(AudioNode node, AudioParamName param, double value, double time) override
    {
        // Written as a negation so that NaN is reported as well as zero and negative values.
        if (!(value > 0))
            fault("exponential ramp to a value that is not positive");
        // Looks only at events of the same parameter: a frequency set on a filter does not prepare
        // a ramp of its Q. This lookup and the one in change() each check the handle, so a ramp on
        // a released node adds two faults.
        if (Node* target = live(node, "ramp"); target && target->eventsOf(param).empty())
            fault("exponential ramp with nothing scheduled before it");
        change(node, param, Change::ExponentialRamp, value, time);
    }

    void start(AudioNode source, double time) override
    {
        Node* node = live(source, "start");
        if (!node)
            return;
        if (!isSource(*node))
            fault("start on a node that is no source");
        if (node->start)
            fault("source started twice");
        // A second start is reported and then replaces the first time.
        node->start = time;
    }
    void stop(AudioNode source, double time) override
    {
        Node* node = live(source, "stop");
        if (!node)
            return;
        // Checks that start() was called earlier, not how the two times compare. Calling stop()
        // again is no fault, and the last time asked for is kept.
        if (!node->start)
            fault("stop before start");
        node->stop = time;
    }

    void release(AudioNode handle) override
    {
        if (handle.id == destinationId)
            fault("the destination released");
        // The node is only marked. Later calls on it, a second release among them, are reported by
        // live().
        if (Node* node = live(handle, "release"))
            node->released = true;
    }

    // What was asked of the graph.
    std::vector<Node> const& nodes() const { return m_nodes; }
    // Throws std::out_of_range for an id that was not given out. That includes 0, which the views
    // use for "feeds nothing".
    Node const& node(int id) const { return m_nodes.at(static_cast<std::size_t>(id - 1)); }
    // The pointers lead into the node list, so creating another node may invalidate them; read
    // them before the game makes more sound.
    std::vector<Node const*> nodesOf(Kind kind) const
    {
        std::vector<Node const*> out;
        for (auto const& node : m_nodes)
            if (node.kind == kind)
                out.push_back(&node);
        return out;
    }

    // Every oscillator voice created after node `afterId`, in order.
    std::vector<ToneView> tones(int afterId = 0) const
    {
        std::vector<ToneView> out;
        for (auto const& osc : m_nodes) {
            if (osc.kind != Kind::Oscillator || osc.id <= afterId)
                continue;
            ToneView view { osc.createdAt, osc.waveform, osc.eventsOf(AudioParamName::Frequency), {}, osc.start, osc.stop, 0 };
            if (!osc.outputs.empty()) {
                // The oscillator's first output is taken as its envelope. An oscillator that was
                // not connected keeps an empty envelope and `feeds` at 0.
                Node const& envelope = node(osc.outputs.front());
                view.envelope = envelope.eventsOf(AudioParamName::Gain);
                view.feeds = envelope.outputs.empty() ? 0 : envelope.outputs.front();
            }
            out.push_back(std::move(view));
        }
        return out;
    }

    // Every noise burst created after node `afterId`, in order.
    std::vector<NoiseView> bursts(int afterId = 0) const
    {
        std::vector<NoiseView> out;
        for (auto const& source : m_nodes) {
            if (source.kind != Kind::BufferSource || source.id <= afterId)
                continue;
            // Centre, q and gain stay empty unless they were set at once on the nodes further
            // along; scheduled changes do not show here.
            NoiseView view { source.createdAt, source.samples, source.start, {}, {}, {}, false, 0 };
            if (!source.outputs.empty()) {
                Node const& filter = node(source.outputs.front());
                // False too when the source feeds something other than a filter, so a test can
                // tell a burst wired another way.
                view.bandPass = filter.kind == Kind::BiquadFilter && filter.filter == BiquadType::BandPass;
                view.centre = filter.setValue(AudioParamName::Frequency);
                view.q = filter.setValue(AudioParamName::Q);
                if (!filter.outputs.empty()) {
                    Node const& level = node(filter.outputs.front());
                    view.gain = level.setValue(AudioParamName::Gain);
                    view.feeds = level.outputs.empty() ? 0 : level.outputs.front();
                }
            }
            out.push_back(std::move(view));
        }
        return out;
    }

    // Take this before an action and pass it to tones() or bursts() to see only what the action
    // made. With 4 nodes present it gives 4, and the next node gets id 5.
    int lastNodeId() const { return static_cast<int>(m_nodes.size()); }

    static constexpr int destinationId = 1;
    // Set to false before open() to play a machine without sound.
    bool hasOutput { true };
    double rate { 48000 };
    int opens { 0 };
    int resumes { 0 };
    int suspends { 0 };
    bool suspended { false };
    // In the order they happened, and not cleared by any call here; a test of correct use expects
    // this to be empty.
    std::vector<std::string> faults;

private:
    void fault(std::string text) { faults.push_back(std::move(text)); }
    void checkOpen(char const* call)
    {
        if (!m_open)
            fault(std::string(call) + " without an open output");
    }
    static bool isSource(Node const& node) { return node.kind == Kind::Oscillator || node.kind == Kind::BufferSource; }

    AudioNode add(Kind kind)
    {
        checkOpen("create");
        // Only reported: the node is still made and gets its id, so the code under test carries on
        // as usual.
        if (suspended)
            fault("a node made while the output is suspended");
        Node node;
        node.id = static_cast<int>(m_nodes.size()) + 1;
        node.kind = kind;
        node.createdAt = currentTime();
        m_nodes.push_back(std::move(node));
        // Hands back an id and not a reference, since the list may move its nodes when it grows.
        return { m_nodes.back().id };
    }

    // Gives null only for an id outside 1 to the number of nodes. A released node is reported but
    // still returned, so what was asked of it is recorded as well. The pointer holds until the
    // next node is added.
    Node* live(AudioNode handle, char const* call)
    {
        checkOpen(call);
        if (handle.id < 1 || handle.id > static_cast<int>(m_nodes.size())) {
            fault(std::string(call) + " on an unknown node");
            return nullptr;
        }
        Node& node = m_nodes[static_cast<std::size_t>(handle.id - 1)];
        if (node.released)
            fault(std::string(call) + " on a released node");
        return &node;
    }

    void change(AudioNode handle, AudioParamName param, Change kind, double value, double time)
    {
        Node* node = live(handle, "param change");
        if (!node)
            return;
        // The pairs the graph accepts: gain on a gain node, frequency on an oscillator, frequency
        // or Q on a filter. The destination and buffer sources take none.
        bool const fits = (node->kind == Kind::Gain && param == AudioParamName::Gain)
            || (node->kind == Kind::Oscillator && param == AudioParamName::Frequency)
            || (node->kind == Kind::BiquadFilter && (param == AudioParamName::Frequency || param == AudioParamName::Q));
        if (!fits)
            fault("a parameter the node does not have");
        // Recorded even after a misfit, in the order of the calls and not sorted by `time`.
        node->events.push_back({ param, kind, value, time });
    }

    FakeTime& m_time;
    double m_clockOffset;
    bool m_open { false };
    std::vector<Node> m_nodes;
};

}
