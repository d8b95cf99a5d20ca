#include "game/controller/GameController.h"

#include "common/DayKey.h"
#include "common/DebugMode.h"
#include "game/core/Catalogue.h"
#include "lexorb/Version.h"

#include <algorithm>
#include <cmath>

namespace lexorb {

namespace {

constexpr char gameId[] = "lexorb";
constexpr double maxPixelRatio = 2;
constexpr double maxFrameStep = 0.1;

constexpr int firstLevelTipDelay = 600;
constexpr int dailyGiftCheckDelay = 1900;
constexpr int splashFadeDelay = 1300;
constexpr int splashRemoveDelay = 1800;
constexpr int debugSplashFadeDelay = 0;
constexpr int debugSplashRemoveDelay = 50;

std::string levelSubtitle(ChapterTheme const& theme, int level)
{
    return theme.name + " · " + std::to_string(level % levelsPerChapter + 1) + "/" + std::to_string(levelsPerChapter);
}

}

GameController::GameController(GameServices services)
    : m_services(std::move(services))
{
}

HostOptions GameController::hostOptions()
{
    return {
        .game = gameId,
        .title = "lexorb",
        .version = gameVersion,
        .coinName = "coins",
        .slots = { { "scene", "Scenery", "scenery" }, { "letters", "Letter colors", "letter set" } },
        .addCoins = [this](int amount) { addCoins(amount); },
        .apply = [this](std::string const& slot, std::optional<CosmeticItem> const& item) { apply(slot, item); },
        .onClose = [this] { onClose(); },
    };
}

void GameController::startUp()
{
    // The board exists already (the platform layer made it); the record is read once, here.
    m_save = loadSaveRecord(m_services.store);
    m_services.sound.setSound(m_save.settings.sound);
    m_services.sound.setMusic(m_save.settings.music);
    m_dictionary.loadDictionary(m_services.assets, m_services.wordListPath);

    m_run.reset();
    m_level = 0;
    m_dailyKey.clear();
    m_ended = false;
    m_runBonusCount = 0;
    m_dragging = false;
    m_ui = m_services.makeUi(m_save, UiActions {
        .play = [this](int level) { play(level); },
        .daily = [this] { daily(); },
        .resume = [this] { resume(); },
        .persist = [this] { persist(); },
        .menu = [this] { goToMenu(); },
        .next = [this] { next(); },
        .hint = [this] { hint(); },
        .hintWord = [this] { hintWord(); },
        .shuffle = [this] { shuffle(); },
        .jar = [this] { jar(); },
        .screenChanged = [this] { wake(); },
    });

    m_frameClock = m_services.frames.now();
    m_services.meta.init(hostOptions());
    resize();
    goToMenu();
    wake();

    later(dailyGiftCheckDelay, [this] {
        if (!m_run) {
            m_services.meta.autoDaily();
            m_ui->refreshBackHold();
        }
    });
    m_services.services.registerOfflineWorker();

    m_debugMode = decideDebugMode();
    int fadeDelay = m_debugMode ? debugSplashFadeDelay : splashFadeDelay;
    int removeDelay = m_debugMode ? debugSplashRemoveDelay : splashRemoveDelay;
    // The page's shell has shown the splash since its first paint, long before a slow device gets
    // here: its time counts from the page's start (the frame clock's zero), so a slow start does not
    // keep the player waiting on it once more.
    int shownFor = std::clamp(static_cast<int>(m_services.frames.now()), 0, fadeDelay);
    fadeDelay -= shownFor;
    removeDelay -= shownFor;
    later(fadeDelay, [this] { m_ui->fadeSplash(); });
    later(removeDelay, [this] { m_ui->removeSplash(); });
    m_services.services.sendDailyHello(gameId);
}

bool GameController::decideDebugMode() const
{
    return gameDebugModeOn(m_services.window.pageQuery(), m_services.store);
}

bool GameController::start(int level, std::string const& dayKey, Resuming resuming)
{
    wake();
    bool isDaily = !dayKey.empty();
    std::optional<PuzzleDef> def = isDaily ? dailyPuzzle(dayKey) : lexorb::level(level);
    if (!def)
        return false;

    m_services.sound.unlock();
    m_ended = false;
    m_runBonusCount = 0;
    m_dragging = false;
    // The board lets go of the old run before it is dropped.
    auto run = std::make_unique<PuzzleRun>(*def, m_dictionary);
    m_level = isDaily ? -1 : level;
    m_dailyKey = dayKey;
    ++m_runSerial;

    auto const& stored = m_save.run;
    bool storedIsThis = stored && stored->daily == dayKey && (isDaily || stored->level == level);
    if (storedIsThis) {
        run->restore(stored->snap);
        // A stored wheel order that does not fit the puzzle is ignored; the progress still counts.
        if (stored->letters.size() == run->letters().size() && run->canMake(stored->letters))
            run->setLetters(stored->letters);
    } else if (resuming == Resuming::No) {
        m_save.run.reset();   // reaches the store with the next write
    }

    ChapterTheme theme = m_looks.themeWithLooks(isDaily ? dailyTheme() : chapterTheme(level));
    m_services.board.setFace(m_looks.face());
    m_services.board.setRun(run.get(), theme);
    m_run = std::move(run);
    for (Cell cell : m_run->shown())
        m_services.board.cellShown(cell);

    if (isDaily)
        m_ui->showHud("Daily puzzle", std::to_string(m_run->slots().size()) + " words");
    else
        m_ui->showHud("Level " + std::to_string(level + 1), levelSubtitle(theme, level));
    m_services.board.setJar(m_ui->jarPoint());
    m_ui->keepClear(m_services.board.gridArea(), m_services.board.wheelArea());
    m_ui->updateHud(*m_run);
    describe();
    m_services.sound.startMusic();

    if (!isDaily && level == 0 && m_save.cleared == 0) {
        later(firstLevelTipDelay, [this] { m_ui->toast("Swipe across the letters to make a word."); });
    }
    return true;
}

void GameController::daily()
{
    start(-1, dayKey(m_services.clock));
}

void GameController::resume()
{
    if (!m_save.run) {
        goToMenu();
        return;
    }
    StoredRun stored = *m_save.run;
    if (!start(stored.level, stored.daily, Resuming::Yes)) {
        // A stored run naming no puzzle of ours can never be continued: let it go.
        m_save.run.reset();
        goToMenu();
    }
}

void GameController::persist()
{
    wake();
    writeSave();
    m_services.sound.setSound(m_save.settings.sound);
    m_services.sound.setMusic(m_save.settings.music);
    if (!m_save.settings.music)
        m_services.sound.stopMusic();
    else if (m_run)
        m_services.sound.startMusic();
}

void GameController::next()
{
    start(std::min(levelCount() - 1, m_level + 1), "");
}

void GameController::storeRun()
{
    if (!m_run || m_ended)
        return;
    m_save.run = StoredRun { m_dailyKey, m_level, m_run->snapshot(), m_run->letters() };
    writeSave();
}

void GameController::writeSave()
{
    // A failed write is dropped: the record in memory stays valid and the next write tries again.
    (void)writeSaveRecord(m_services.store, m_save);
}

void GameController::goToMenu()
{
    wake();
    storeRun();
    m_services.board.setRun(nullptr, m_looks.themeWithLooks(chapterTheme(std::min(m_save.level, levelCount() - 1))));
    m_run.reset();
    m_ended = false;
    m_dragging = false;
    m_services.sound.stopMusic();
    m_ui->showMenu(continueText());
}

std::string GameController::continueText()
{
    if (!m_save.run)
        return "";
    StoredRun const& stored = *m_save.run;
    bool isDaily = !stored.daily.empty();
    if (isDaily && stored.daily != dayKey(m_services.clock)) {
        m_save.run.reset();   // yesterday's daily puzzle cannot be continued
        return "";
    }
    std::string where = isDaily ? "Daily puzzle" : "Level " + std::to_string(stored.level + 1);
    return where + " · " + std::to_string(stored.snap.found.size()) + " words found";
}

ChapterTheme GameController::currentTheme() const
{
    return m_level < 0 ? dailyTheme() : chapterTheme(m_level);
}

void GameController::apply(std::string const& slotId, std::optional<CosmeticItem> const& item)
{
    wake();
    if (slotId == "scene")
        m_looks.scene = item;
    else if (slotId == "letters")
        m_looks.letters = item;
    m_services.board.setFace(m_looks.face());
    if (m_run)
        m_services.board.setTheme(m_looks.themeWithLooks(currentTheme()));
    else
        m_services.board.setRun(nullptr, m_looks.themeWithLooks(chapterTheme(std::min(m_save.level, levelCount() - 1))));
}

void GameController::onClose()
{
    wake();
    if (m_run)
        m_ui->updateHud(*m_run);
    else
        m_ui->showMenu(continueText());
    m_ui->refreshBackHold();
}

void GameController::addCoins(std::int64_t amount)
{
    m_save.coins = addedCounter(m_save.coins, amount);
    writeSave();
    if (m_ui)
        m_ui->showCoins(m_save.coins);
}

void GameController::replaceSave(SaveRecord record)
{
    wake();
    m_save = std::move(record);
    writeSave();
    if (m_run)
        m_ui->updateHud(*m_run);
}

void GameController::pointer(PointerPhase phase, double x, double y, int pointerId)
{
    switch (phase) {
    case PointerPhase::Down: pointerDown(x, y, pointerId); break;
    case PointerPhase::Move: pointerMove(x, y); break;
    case PointerPhase::Up: pointerUp(); break;
    case PointerPhase::Cancel: pointerCancel(); break;
    }
}

void GameController::visibilityChanged(Visibility visibility)
{
    if (visibility == Visibility::Hidden)
        pageHidden();
    else
        wake();
}

void GameController::resize()
{
    wake();
    Size size = m_services.window.innerSize();
    double ratio = m_services.window.devicePixelRatio();
    // No ratio, or nonsense, draws at one pixel per unit.
    m_ratio = std::isfinite(ratio) && ratio > 0 ? std::min(maxPixelRatio, ratio) : 1;
    m_windowSize = { std::max(0.0, size.width), std::max(0.0, size.height) };
    // Sizing the backing store clears its picture, even at the same size; the layout that follows
    // tells the board to draw the next frame in full.
    m_services.window.setBackingStoreSize(static_cast<int>(std::lround(m_windowSize.width * m_ratio)),
        static_cast<int>(std::lround(m_windowSize.height * m_ratio)));
    m_services.board.layout(m_windowSize.width, m_windowSize.height, m_ratio);
    // The jar is where found bonus words fly, so it matters only while a puzzle runs (starting one
    // measures it too). Measuring the hidden HUD at the menu would make the page lay itself out at
    // once, before its first frame, rather than with it.
    if (m_run) {
        m_services.board.setJar(m_ui->jarPoint());
        m_ui->keepClear(m_services.board.gridArea(), m_services.board.wheelArea());
    }
}

void GameController::requestFrame()
{
    m_framePending = true;
    m_services.frames.requestFrame(m_guard.bind([this](double frameTimeMs) { frame(frameTimeMs); }));
}

void GameController::wake()
{
    if (!m_framePending)
        requestFrame();
}

void GameController::later(int ms, std::function<void()> callback)
{
    m_services.timers.after(ms, m_guard.bind([this, callback = std::move(callback)] {
        wake();
        callback();
    }));
}

void GameController::frame(double frameTimeMs)
{
    m_framePending = false;
    // After a stall or a hidden window the animations move on by a tenth of a second at most.
    double step = m_resuming ? m_lastStep : std::max(0.0, (frameTimeMs - m_frameClock) / 1000);
    m_resuming = false;
    m_frameClock = frameTimeMs;
    step = std::min(maxFrameStep, step);
    if (step > 0)
        m_lastStep = step;
    // A screen without a backdrop of its own (the chapter list over a paused puzzle) must not show
    // the puzzle through its cards.
    m_services.board.setRunHidden(m_run && m_ui->screenHidesBoard());
    m_services.context.setTransform(m_ratio, 0, 0, m_ratio, 0, 0);
    m_services.board.render(m_services.context, step);
    // A settled board draws nothing until it is told something new, and everything that tells it
    // something wakes the loop: no frames are asked for meanwhile.
    if (m_dragging || !m_services.board.settled())
        requestFrame();
    else
        m_resuming = true;
}

std::optional<std::vector<Point>> GameController::pathFor(std::string const& word) const
{
    if (!m_run)
        return std::nullopt;
    std::string const& letters = m_run->letters();
    std::vector<bool> taken(letters.size(), false);
    std::vector<Point> points;
    for (char letter : word) {
        std::size_t index = 0;
        while (index < letters.size() && (taken[index] || letters[index] != letter))
            ++index;
        if (index == letters.size())
            return std::nullopt;
        taken[index] = true;
        points.push_back(m_services.board.letterPos(static_cast<int>(index)));
    }
    return points;
}

}
