// SoundEngine: synthesised effects and music. Nothing sounds before unlock(), which the platform
// allows only inside a user gesture.
#pragma once

#include <string_view>

namespace lexorb {

// Ui is the click of every screen and HUD button; the others follow the moves of a puzzle.
enum class SoundCue { Letter, Word, Tap, Bonus, Coin, Nope, Hint, Shuffle, Win, Ui };

inline std::string_view soundCueName(SoundCue cue)
{
    switch (cue) {
    case SoundCue::Letter: return "letter";
    case SoundCue::Word: return "word";
    case SoundCue::Tap: return "tap";
    case SoundCue::Bonus: return "bonus";
    case SoundCue::Coin: return "coin";
    case SoundCue::Nope: return "nope";
    case SoundCue::Hint: return "hint";
    case SoundCue::Shuffle: return "shuffle";
    case SoundCue::Win: return "win";
    case SoundCue::Ui: return "ui";
    }
    return "tap";
}

class SoundEngine {
public:
    virtual ~SoundEngine() = default;
    // Call first in every input handler: the first call opens the audio output and starts the music
    // (if it is on); every call wakes an output the system has suspended.
    virtual void unlock() = 0;
    // Effects on or off; the music is not affected.
    virtual void setSound(bool on) = 0;
    // Music on or off; off also stops it, on does not start it.
    virtual void setMusic(bool on) = 0;
    // Starts the loop at its first chord, unless it already runs, music is off or nothing is unlocked.
    virtual void startMusic() = 0;
    // Schedules no more notes; those already placed play out.
    virtual void stopMusic() = 0;
    // `index` picks the pitch of "letter" (the path's length less one); other cues ignore it.
    virtual void play(SoundCue, int index = 0) = 0;
};

}
