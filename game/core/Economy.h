// Economy: every price and payout of the game, and the messages that quote them. The controller pays
// and charges by these numbers, the HUD and the how-to-play card show them, the toasts name them:
// change a number here and every place that mentions it follows.
#pragma once

#include <string>

namespace lexorb {

struct Economy {
    static constexpr int letterHintPrice = 20;
    static constexpr int wordHintPrice = 50;
    static constexpr int jarSize = 10;       // bonus words that fill the jar
    static constexpr int jarPayout = 30;     // coins for a full jar
    static constexpr int frontierReward = 10;
    static constexpr int dailyReward = 50;
    static constexpr int dailyPoints = 12;   // season points for a daily win
    static constexpr int levelPoints = 6;    // season points for a level win, replays included
    static constexpr int startingCoins = 100;

    static std::string jarFullToast() { return "Bonus jar full! +" + std::to_string(jarPayout) + " coins"; }
    static std::string letterTooDearToast()
    {
        return "A letter costs " + std::to_string(letterHintPrice) + " coins. Find bonus words to fill the jar.";
    }
    static std::string wordTooDearToast()
    {
        return "A word costs " + std::to_string(wordHintPrice) + " coins. Find bonus words to fill the jar.";
    }
    static std::string emptyJarToast()
    {
        return "Find extra words for the jar. " + std::to_string(jarSize) + " words = " + std::to_string(jarPayout) + " coins.";
    }
};

}
