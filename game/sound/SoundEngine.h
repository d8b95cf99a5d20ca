// SoundEngine: synthesised effects and music. Nothing sounds before unlock(), which the platform
// allows only inside a user gesture.
#pragma once

#include <string_view>

namespace lexorb {

enum class SoundCue { Letter, Word, Tap, Bonus, Coin, Nope, Hint, Shuffle, Win };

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
    }
    return "tap";
}

class SoundEngine {
public:
    virtual ~SoundEngine() = default;
    virtual void unlock() = 0;
    virtual void setSound(bool on) = 0;
    virtual void setMusic(bool on) = 0;
    virtual void startMusic() = 0;
    virtual void stopMusic() = 0;
    // `index` picks the pitch of "letter" (the path's length less one); other cues ignore it.
    virtual void play(SoundCue, int index = 0) = 0;
};

}
