// GameController: the game's main program. It starts everything in order, owns the SaveRecord and
// the current PuzzleRun, turns swipes and keys into words, applies each verdict (coins, jar, sounds,
// animations, messages), pays for hints, handles the win and keeps the run stored across restarts.
// Board, sound, screens and the meta layer are reached only through their interfaces; the platform
// reaches the controller only as GameInput.
#pragma once

#include "base/LifetimeGuard.h"
#include "game/board/BoardView.h"
#include "game/controller/Looks.h"
#include "game/core/Dictionary.h"
#include "game/core/Economy.h"
#include "game/core/PuzzleRun.h"
#include "game/core/SaveRecord.h"
#include "game/ports/MetaLayer.h"
#include "game/ports/PlatformServices.h"
#include "game/sound/SoundEngine.h"
#include "game/ui/GameUi.h"
#include "platform/AssetSource.h"
#include "platform/Clock.h"
#include "platform/DrawingContext.h"
#include "platform/FrameScheduler.h"
#include "platform/GameInput.h"
#include "platform/GameWindow.h"
#include "platform/KeyValueStore.h"
#include "platform/RandomSource.h"
#include "platform/Timers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

// Everything the controller works with, made by the platform layer (or by tests). All must outlive
// the controller.
struct GameServices {
    KeyValueStore& store;
    Timers& timers;
    FrameScheduler& frames;
    Clock& clock;
    RandomSource& random;
    GameWindow& window;
    DrawingContext& context;
    AssetSource& assets;
    BoardView& board;
    SoundEngine& sound;
    MetaLayer& meta;
    PlatformServices& services;
    std::function<std::unique_ptr<GameUi>(SaveRecord&, UiActions)> makeUi;
    std::string wordListPath;
};

enum class Resuming { No, Yes };

class GameController final : public GameInput {
public:
    explicit GameController(GameServices);

    // The fixed start-up: load the record, sound settings, word list, screens, meta layer, first
    // layout, the menu, the first frame and the delayed start-up errands.
    void startUp();

    // Starts a level (empty key) or the daily puzzle of `dayKey`. Refused, changing nothing, for a
    // level index outside the table or a key that is not a DayKey.
    bool start(int level, std::string const& dayKey, Resuming = Resuming::No);
    void submit();
    void after();
    void storeRun();
    void goToMenu();
    // The Continue button's label; drops a stored daily run of another day.
    std::string continueText();

    // UiActions.
    void play(int level) { start(level, ""); }
    void daily();
    void resume();
    void persist();
    void next();
    void hint();
    void hintWord();
    void shuffle();
    void jar();

    // HostOptions callbacks.
    void apply(std::string const& slotId, std::optional<CosmeticItem> const& item);
    void onClose();
    // Adds (or, negative, takes) coins; the balance stays within 0 and the largest counter a record holds.
    void addCoins(std::int64_t amount);

    // GameInput.
    void pointer(PointerPhase, double x, double y, int pointerId) override;
    KeyOutcome key(std::string_view name) override { return keyDown(name); }
    void resized() override { resize(); }
    void visibilityChanged(Visibility visibility) override;

    // The same input by its kinds, in the window's logical units.
    void pointerDown(double x, double y, int pointerId);
    void pointerMove(double x, double y);
    void pointerUp();
    void pointerCancel() { pointerUp(); }
    KeyOutcome keyDown(std::string_view key);
    // The document became hidden, or the page is being hidden for unloading.
    void pageHidden() { storeRun(); }
    void resize();
    void frame(double frameTimeMs);
    // Something may change the picture: the frame loop, resting while the board is settled, runs
    // again from the next display frame. Cheap when it runs already.
    void wake();

    // The screen points a swipe spelling `word` on the current wheel passes through; none when the
    // wheel cannot spell it.
    std::optional<std::vector<Point>> pathFor(std::string const& word) const;

    // For the debug hooks and tests.
    PuzzleRun* run() { return m_run.get(); }
    bool ended() const { return m_ended; }
    SaveRecord& save() { return m_save; }
    // Takes a whole record in place of the current one (the debug hooks' writes), written at once; the
    // screens keep seeing the same record object.
    void replaceSave(SaveRecord);
    Dictionary& dictionary() { return m_dictionary; }
    GameUi* ui() { return m_ui.get(); }
    BoardView& view() { return m_services.board; }
    bool debugMode() const { return m_debugMode; }
    int currentLevel() const { return m_level; }
    std::string const& currentDailyKey() const { return m_dailyKey; }
    HostOptions hostOptions();

private:
    void writeSave();
    void winStep();
    void applyVerdict(Verdict, std::string const& word);
    void acknowledge(std::string const& word);
    ChapterTheme currentTheme() const;
    void showBoardTheme(ChapterTheme const&);
    void showMenuBackground();
    bool decideDebugMode() const;
    std::vector<Cell> const& cellsOfSlot(std::string const& word) const;
    void requestFrame();
    // The board's text follows the run and the word being built.
    void describe();
    // What a move says is gathered while it runs and read out once at its end.
    void say(std::string const& text);
    void speak();
    // `callback` after `ms`, unless the controller is gone, with the frame loop woken for it.
    void later(int ms, std::function<void()> callback);
    // The current run's crossword words in the order found, then its bonus words: the words a card steps through.
    std::vector<std::string> foundWords() const;

    GameServices m_services;
    SaveRecord m_save;
    Dictionary m_dictionary;
    std::unique_ptr<GameUi> m_ui;
    Looks m_looks;

    std::unique_ptr<PuzzleRun> m_run;
    int m_runSerial { 0 };   // tells a delayed results screen whether its run is still current
    int m_level { 0 };
    std::string m_dailyKey;
    bool m_ended { false };
    int m_runBonusCount { 0 };
    bool m_dragging { false };
    Size m_windowSize;
    double m_ratio { 1 };
    double m_frameClock { 0 };
    bool m_framePending { false };
    // The first frame after a rest moves the board on by one display frame, as a loop that had run
    // on would have; the last step measured stands for one.
    bool m_resuming { false };
    double m_lastStep { 1.0 / 60 };
    bool m_debugMode { false };
    std::string m_speech;
    // Timers and frames that fire after the controller is gone find nobody home.
    LifetimeGuard m_guard;
};

}
