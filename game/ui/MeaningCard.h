// MeaningCard: the small card over the game that tells what a found word means — its base form when
// that differs, and up to three senses — from the meanings asset, which is fetched the first time a
// card opens. It steps through a list of words (the run's found words, the results' words) and
// closes by its button, Escape or a press beside it; the game under it is left as it was.
#pragma once

#include "base/LifetimeGuard.h"
#include "game/meanings/MeaningsLoader.h"
#include "platform/GameInput.h"
#include "platform/UiSurface.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

// What the card holds at a moment; the markup is a function of it alone.
struct MeaningCardContent {
    enum class Phase { Loading, Failed, Shown };
    // A word's meaning, or the licence of the dictionary the meanings come from (the asset carries it).
    enum class Subject { Word, Licence };
    Subject subject { Subject::Word };
    std::string word;   // the card's heading
    Phase phase { Phase::Loading };
    std::optional<WordMeaningView> meaning;   // when shown; none when the asset has no entry for it
    std::string licence {};                   // when shown, for the licence
    int position { 0 };   // of the word in the list stepped through
    int count { 1 };

    bool operator==(MeaningCardContent const&) const = default;
};

// The card's box, every text escaped. At most three senses are shown, whatever the view holds.
std::string meaningCardHtml(MeaningCardContent const&);

class MeaningCard {
public:
    static constexpr char layerId[] = "meaning-layer";
    static constexpr char boxId[] = "meaning-card";
    static constexpr char closeId[] = "meaning-close";

    MeaningCard(UiSurface&, MeaningsLoader&);

    // Shows `word`'s card, one of `words` (it is added when missing). The focus moves into the card
    // and comes back to where it was when the card closes.
    void open(std::string const& word, std::vector<std::string> words);
    // Shows the dictionary's licence, on the same card and with the same ways to close it.
    void openLicence();
    void close();
    bool isOpen() const { return m_open; }
    // Called after the card opens or closes, by whatever way it did.
    void onOpenChanged(std::function<void()> changed) { m_openChanged = std::move(changed); }
    // Escape closes; the arrow keys step to the previous and next word. Other keys keep their
    // default (Enter and Space press the card's focused button) and never reach the board.
    KeyOutcome key(std::string_view name);
    // The card's content, for the debug hooks and tests; meaningless while closed.
    MeaningCardContent const& content() const { return m_content; }

private:
    void reveal();
    void show(int position);
    // Fills the content from the table, fetching it first when it is not there yet.
    void fill();
    void takeFrom(MeaningsTable const&);
    void step(int by);
    void onPress(UiPress const&);
    void render();

    UiSurface& m_surface;
    MeaningsLoader& m_loader;
    bool m_open { false };
    std::function<void()> m_openChanged;
    std::vector<std::string> m_words;
    MeaningCardContent m_content;
    std::string m_focusAfterRender;   // the step button last pressed; the close button when empty
    // Each show counts; a load that ends after the card moved on or closed is not shown.
    unsigned m_showing { 0 };
    LifetimeGuard m_guard;
};

}
