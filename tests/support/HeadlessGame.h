// HeadlessGame: the whole game without a picture — the real controller, record and rules, driven by
// typed words, wheel indices or swipes under a fake clock, over a store that survives restarts.
#pragma once

#include "game/core/EmbeddedWordList.h"
#include "game/controller/GameController.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/FailingKeyValueStore.h"
#include "tests/support/FakeAssetSource.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingDoubles.h"

#include <memory>

namespace lexorb::testing {

inline constexpr char wordListPath[] = "assets/words.txt";

class HeadlessGame {
public:
    explicit HeadlessGame(std::string const& today = "2026-03-09")
        : time(today)
    {
        assets.texts[wordListPath] = std::string(content::embeddedWordList());
    }

    // Builds a fresh program on the same store and runs its start-up. Delayed actions of the previous
    // program are dropped with it, as when a window closes.
    void boot()
    {
        controller.reset();
        board = std::make_unique<RecordingBoardView>(log);
        sound = std::make_unique<RecordingSoundEngine>(log);
        meta = std::make_unique<RecordingMetaLayer>(log);
        meta->equipped = equipAtInit;
        otherMeta = makeMeta ? makeMeta() : nullptr;
        services = std::make_unique<RecordingPlatformServices>(log);
        controller = std::make_unique<GameController>(GameServices {
            .store = store,
            .timers = time.timers(),
            .frames = time.frames(),
            .clock = time.clock(),
            .random = random,
            .window = window,
            .context = context,
            .assets = assets,
            .board = boardInUse ? *boardInUse : static_cast<BoardView&>(*board),
            .sound = *sound,
            .meta = otherMeta ? *otherMeta : static_cast<MetaLayer&>(*meta),
            .services = *services,
            .makeUi = [this](SaveRecord& save, UiActions actions) -> std::unique_ptr<GameUi> {
                if (makeUi)
                    return makeUi(save, std::move(actions));
                auto made = std::make_unique<RecordingGameUi>(save, std::move(actions), log);
                ui = made.get();
                return made;
            },
            .wordListPath = wordListPath,
        });
        controller->startUp();
    }
    void restart() { boot(); }

    // The word list arrives (or fails to, when it was taken away).
    void loadWords() { assets.deliver(); }

    GameController& game() { return *controller; }
    SaveRecord& save() { return controller->save(); }
    PuzzleRun& run() { return *controller->run(); }

    // A real swipe: press on the first letter, move through the others, release.
    bool swipe(std::string const& word)
    {
        auto points = controller->pathFor(word);
        if (!points || points->empty())
            return false;
        swipeThrough(*points);
        return true;
    }
    void swipeIndices(std::vector<int> const& indices)
    {
        std::vector<Point> points;
        for (int index : indices)
            points.push_back(board->letterPos(index));
        swipeThrough(points);
    }
    void swipeThrough(std::vector<Point> const& points)
    {
        controller->pointerDown(points.front().x, points.front().y, 1);
        for (std::size_t i = 1; i < points.size(); ++i)
            controller->pointerMove(points[i].x, points[i].y);
        controller->pointerUp();
    }
    // Types the word's letters and presses Enter.
    void type(std::string const& word)
    {
        for (char c : word)
            controller->keyDown(std::string(1, c));
        controller->keyDown("Enter");
    }
    // Solves the current puzzle by swiping its crossword words in table order.
    void solve()
    {
        std::vector<std::string> words;
        for (Slot const& slot : run().slots())
            words.push_back(slot.word);
        for (auto const& word : words)
            if (controller->run() && !controller->ended() && !run().found().contains(word))
                swipe(word);
    }
    std::string storedText() const
    {
        auto text = memory.read(saveRecordKey);
        return text && text.value() ? *text.value() : "";
    }

    FakeTime time;
    EventLog log { time };
    InMemoryKeyValueStore memory;
    FailingKeyValueStore store { memory };
    FakeAssetSource assets;
    SeededRandomSource random { 7 };
    FakeWindow window;
    RecordingContext context;
    std::vector<std::pair<std::string, std::optional<CosmeticItem>>> equipAtInit;
    // Another board than the recording one, such as the real board to see what frames draw on
    // `context` (then `board` is made but not driven).
    BoardView* boardInUse { nullptr };
    // Another GameUi than the recording one (then `ui` stays null).
    std::function<std::unique_ptr<GameUi>(SaveRecord&, UiActions)> makeUi;
    // Another meta layer than the recording one, made anew at every boot (then `meta` goes unused).
    std::function<std::unique_ptr<MetaLayer>()> makeMeta;

    std::unique_ptr<RecordingBoardView> board;
    std::unique_ptr<RecordingSoundEngine> sound;
    std::unique_ptr<RecordingMetaLayer> meta;
    std::unique_ptr<RecordingPlatformServices> services;
    RecordingGameUi* ui { nullptr };
    std::unique_ptr<MetaLayer> otherMeta;
    std::unique_ptr<GameController> controller;
};

}
