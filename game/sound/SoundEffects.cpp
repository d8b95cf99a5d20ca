// The effects table: pitches in Hz, times in seconds, peaks as linear gains.
#include "game/sound/SoundEffects.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lexorb {
namespace {

// Semitones above A4 of the letter scale: a major pentatonic over an octave and a third, so a long
// swipe keeps climbing without a sour step.
constexpr std::array<int, 8> letterSemitones { 0, 2, 4, 7, 9, 12, 14, 16 };

EffectTone tone(double frequency, double duration, Waveform waveform, double peak, double delay = 0)
{
    return { frequency, duration, waveform, peak, std::nullopt, delay };
}

EffectTone glide(double frequency, double endFrequency, double duration, Waveform waveform, double peak)
{
    return { frequency, duration, waveform, peak, endFrequency, 0 };
}

SoundEffect letter(int arg)
{
    // Clamped at both ends: a path index is never negative, but a bad one must not read outside the scale.
    int const semitones = letterSemitones[static_cast<std::size_t>(std::clamp(arg, 0, 7))];
    double const frequency = 440.0 * std::pow(2.0, semitones / 12.0);
    return { { tone(frequency, 0.09, Waveform::Sine, 0.1), tone(2 * frequency, 0.05, Waveform::Triangle, 0.03) }, {} };
}

// Tones of one waveform, length and peak, one after another at a fixed spacing.
SoundEffect arpeggio(std::vector<double> const& frequencies, double spacing, double duration, Waveform waveform, double peak)
{
    SoundEffect effect;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        effect.tones.push_back(tone(frequencies[i], duration, waveform, peak, spacing * static_cast<double>(i)));
    return effect;
}

SoundEffect shuffle()
{
    SoundEffect effect;
    for (int k = 0; k < 8; ++k)
        effect.bursts.push_back({ 0.04, 0.2, 2000.0 + 150.0 * k, 40 * k });
    return effect;
}

}

SoundEffect soundEffect(SoundCue cue, int arg)
{
    switch (cue) {
    case SoundCue::Letter:
        return letter(arg);
    case SoundCue::Word:
        return arpeggio({ 659, 784, 988 }, 0.06, 0.14, Waveform::Sine, 0.11);
    case SoundCue::Bonus:
        return arpeggio({ 1047, 1319, 1568 }, 0.05, 0.1, Waveform::Triangle, 0.07);
    case SoundCue::Coin:
        return { { tone(1568, 0.08, Waveform::Square, 0.04), tone(2093, 0.12, Waveform::Square, 0.04, 0.07) }, {} };
    case SoundCue::Tap:
        return { { tone(1200, 0.03, Waveform::Triangle, 0.04) }, { { 0.03, 0.2, 3200, std::nullopt } } };
    case SoundCue::Nope:
        return { { glide(240, 180, 0.1, Waveform::Triangle, 0.07) }, {} };
    case SoundCue::Shuffle:
        return shuffle();
    case SoundCue::Hint:
        return { { glide(988, 1319, 0.12, Waveform::Sine, 0.08) }, {} };
    case SoundCue::Ui:
        return { { tone(740, 0.05, Waveform::Triangle, 0.07) }, {} };
    case SoundCue::Win:
        return arpeggio({ 523, 659, 784, 1047, 784, 1047, 1319 }, 0.11, 0.25, Waveform::Triangle, 0.13);
    }
    return {};
}

}
