// Test doubles for what the game controller drives — board, sound, screens, meta layer, window —
// each recording its calls, with the fake time at which they came, into one shared EventLog.
#pragma once

#include "game/board/BoardView.h"
#include "game/core/SaveRecord.h"
#include "game/ports/MetaLayer.h"
#include "game/ports/PlatformServices.h"
#include "game/sound/SoundEngine.h"
#include "game/ui/GameUi.h"
#include "platform/DrawingContext.h"
#include "platform/GameWindow.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingDrawingContext.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace lexorb::testing {

// These doubles draw, play and fetch nothing: most calls become one line of text in an EventLog
// shared by reference, so a single list shows the order of calls across board, sound, screens,
// meta layer and services. Other calls leave their latest value, a count or a list in public
// fields. Further public fields work the other way round: a test sets them to choose what the
// queries answer. The board also does real hit testing and path keeping on a fixed geometry, so
// pointer positions lead to real words. The log, and the save record given to the screens, must
// outlive the doubles that refer to them.
struct Event {
    std::int64_t ms;
    std::string text;
};

class EventLog {
public:
    explicit EventLog(FakeTime& time) : m_time(time) { }

    // The clock is read here, at the moment of the call, so an event keeps its time however late a
    // test looks at it. Clearing the log leaves the clock alone, so later events go on along the
    // same time scale.
    void add(std::string text) { m_events.push_back({ m_time.elapsedMs(), std::move(text) }); }
    void clear() { m_events.clear(); }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (auto const& event : m_events)
            out.push_back(event.text);
        return out;
    }
    // Texts that start with `prefix`, in order.
    std::vector<std::string> matching(std::string const& prefix) const
    {
        std::vector<std::string> out;
        // A search from the right limited to position 0 can match only at the very start, so this
        // is a prefix test: "board a" finds "board again" and "board ack" lines but no "ui" line.
        // An empty prefix matches every event.
        for (auto const& event : m_events)
            if (event.text.rfind(prefix, 0) == 0)
                out.push_back(event.text);
        return out;
    }
    bool has(std::string const& text) const { return timeOf(text).has_value(); }
    // Compares the whole text and answers with the earliest match. To time a repeat of the same
    // event, clear the log first.
    std::optional<std::int64_t> timeOf(std::string const& text) const
    {
        for (auto const& event : m_events)
            if (event.text == text)
                return event.ms;
        return std::nullopt;
    }

private:
    FakeTime& m_time;
    std::vector<Event> m_events;
};

inline std::string joined(std::vector<std::string> const& items)
{
    std::string out;
    // The separator depends on the text so far, not on the position, so leading empty items
    // vanish: "", "a" gives "a", while "a", "", "b" gives two spaces between the letters.
    for (auto const& item : items)
        out += (out.empty() ? "" : " ") + item;
    return out;
}

inline std::string joined(std::vector<Cell> const& cells)
{
    std::string out;
    for (Cell cell : cells)
        out += (out.empty() ? "" : " ") + cellKey(cell);
    return out;
}

// Letters stand in a row: letter i at (60 + 100 i, 600), discs of radius 30.
class RecordingBoardView final : public BoardView {
public:
    explicit RecordingBoardView(EventLog& log) : m_log(log) { }

    // Centres are 100 apart, so discs at factor 1 leave gaps of 40 between letters where nothing
    // is hit.
    static constexpr double letterRadius = 30;

    void layout(double width, double height, double ratio) override
    {
        // The ratio is cut to four characters, not rounded: 1.5 is logged as z1.50 and 1.999 as
        // z1.99. Fractions of the width and height are dropped too.
        m_log.add("board layout " + std::to_string(int(width)) + "x" + std::to_string(int(height)) + " z" + std::to_string(ratio).substr(0, 4));
    }
    void setRun(PuzzleRun const* newRun, ChapterTheme const& newTheme) override
    {
        // Only the pointer is kept, so the run must stay alive until another run or null replaces
        // it.
        run = newRun;
        theme = newTheme;
        // Path entries are indices into the previous run's letters and would spell something else,
        // or run past the end, with the new one.
        m_path.clear();
        m_log.add("board setRun " + (run ? std::string(run->puzzle().l) : std::string("none")) + " " + theme.name);
    }
    void setTheme(ChapterTheme const& newTheme) override
    {
        theme = newTheme;
        m_log.add("board setTheme " + theme.name + " " + theme.accent);
    }
    void setFace(std::string const& colour) override { face = colour; }
    void placeLetters() override { m_log.add("board placeLetters"); }

    // Compares squared distances, with the edge counting as a hit. At (110, 600) letters 0 and 1
    // are both 50 away: factor 1 gives 2500 against 900 and so -1, while factor 2 gives 2500
    // against 3600, and the lower index, 0, wins.
    int letterAt(double x, double y, double factor) const override
    {
        if (!run)
            return -1;
        for (std::size_t i = 0; i < run->letters().size(); ++i) {
            Point centre = letterPos(static_cast<int>(i));
            double reach = letterRadius * factor;
            if ((centre.x - x) * (centre.x - x) + (centre.y - y) * (centre.y - y) <= reach * reach)
                return static_cast<int>(i);
        }
        return -1;
    }
    Point letterPos(int index) const override { return { 60.0 + 100.0 * index, 600.0 }; }
    // The grid: squares of 40 from (20, 100), well above the wheel.
    std::optional<Cell> cellAt(double x, double y) const override
    {
        // This must come before the casts, which round toward zero: x = 5 would give -15 / 40 and
        // land in column 0. There is no limit to the right or below, so a point such as (60, 600)
        // still yields a cell, with 1 from x and 12 from y.
        if (x < 20 || y < 100)
            return std::nullopt;
        return Cell { static_cast<int>((x - 20) / 40), static_cast<int>((y - 100) / 40) };
    }
    // The inverse of cellAt, for aiming a pointer at a cell: column 2, row 1 gives (120, 160),
    // which cellAt maps back to 100 / 40 = 2 and 60 / 40 = 1.
    static Point cellCentre(Cell cell) { return { 40.0 + 40.0 * cell.column, 120.0 + 40.0 * cell.row }; }
    // Room for five by five cells of 40, ending at y = 300, clear of the wheel area that starts at
    // 480.
    Rect gridArea() const override { return { 20, 100, 200, 200 }; }
    Rect wheelArea() const override { return { 0, 480, 400, 240 }; }
    std::string word() const override
    {
        // No bounds check is needed for the path, because extendPath admits only indices of the
        // current run and setRun empties it.
        std::string out;
        if (run)
            for (int index : m_path)
                out += run->letters()[static_cast<std::size_t>(index)];
        return out;
    }
    std::vector<int> const& path() const override { return m_path; }
    // Taken by value, so passing this view's own path() survives the clear below. Each index goes
    // through extendPath's filter: with five letters, 2, 2, 9 leaves just 2.
    void setPath(std::vector<int> path) override
    {
        m_path.clear();
        for (int index : path)
            extendPath(index);
    }
    void extendPath(int index) override
    {
        // An index is silently ignored when there is no run, when it lies outside the letters or
        // when it is already in the path. The sign is tested before the cast, which would turn a
        // negative index into a huge one.
        bool onWheel = run && index >= 0 && static_cast<std::size_t>(index) < run->letters().size();
        if (onWheel && std::find(m_path.begin(), m_path.end(), index) == m_path.end())
            m_path.push_back(index);
    }
    void retractPath() override
    {
        if (!m_path.empty())
            m_path.pop_back();
    }
    void setPointer(std::optional<Point> point) override { pointer = point; }
    void setRunHidden(bool hidden) override { runHidden = hidden; }
    void setJar(Point point) override { jar = point; }

    // Frames stay out of the log; the number of steps is the number of renders.
    void render(DrawingContext&, double step) override { steps.push_back(step); }
    bool settled() const override { return still; }
    void cellShown(Cell cell) override { m_log.add("board cellShown " + cellKey(cell)); }
    void wordFound(std::vector<Cell> const& cells, std::string const&) override { m_log.add("board wordFound " + joined(cells)); }
    void again(std::vector<Cell> const& cells) override { m_log.add("board again " + joined(cells)); }
    void bonus(std::string const& word) override { m_log.add("board bonus " + word); }
    void nope(std::string const& word) override { m_log.add("board nope " + word); }
    void acknowledge(std::string const& word, double seconds, std::string const& colour) override
    {
        // The seconds are cut to three characters, not rounded, so 0.85 is logged as 0.8.
        m_log.add("board ack " + word + " " + std::to_string(seconds).substr(0, 3) + " " + colour);
    }
    void setSpin(double value) override { spin = value; }

    PuzzleRun const* run { nullptr };
    ChapterTheme theme;
    std::string face;
    std::optional<Point> pointer;
    Point jar;
    double spin { 0 };
    bool runHidden { false };
    std::vector<double> steps;
    bool still { false };   // what settled() answers: false keeps the frame loop running

private:
    EventLog& m_log;
    std::vector<int> m_path;
};

class RecordingSoundEngine final : public SoundEngine {
public:
    explicit RecordingSoundEngine(EventLog& log) : m_log(log) { }
    void unlock() override { ++unlocks; }
    void setSound(bool on) override { m_log.add(std::string("sound setSound ") + (on ? "on" : "off")); }
    void setMusic(bool on) override { m_log.add(std::string("sound setMusic ") + (on ? "on" : "off")); }
    void startMusic() override { m_log.add("sound startMusic"); }
    void stopMusic() override { m_log.add("sound stopMusic"); }
    void play(SoundCue cue, int index) override
    {
        // The index is logged for the Letter cue alone; for other cues the expected text ends
        // after the cue's name.
        m_log.add("sound " + std::string(soundCueName(cue)) + (cue == SoundCue::Letter ? " " + std::to_string(index) : ""));
    }
    int unlocks { 0 };

private:
    EventLog& m_log;
};

class RecordingGameUi final : public GameUi {
public:
    RecordingGameUi(SaveRecord& save, UiActions actions, EventLog& log) : save(save), actions(std::move(actions)), m_log(log) { }

    void showMenu(std::string const& continueText) override
    {
        screen = "menu";
        m_log.add("ui showMenu " + continueText);
    }
    void showResults(WinSummary const& summary) override
    {
        screen = "results";
        results = summary;
        m_log.add("ui showResults");
    }
    bool overlayHidden() const override { return screen.empty(); }
    // No method here opens these four screens, so this answers true only after `screen` has been
    // assigned from outside. Menu, results and pause count as leaving the board visible.
    bool screenHidesBoard() const override { return screen == "chapters" || screen == "chapter" || screen == "how" || screen == "settings"; }
    void showPause() override
    {
        screen = "pause";
        m_log.add("ui showPause");
    }
    bool goBack() override
    {
        // Logged before the screen is cleared, so the text names the screen that was left. Only
        // pause closes; elsewhere the screen stays and the answer is false.
        m_log.add("ui goBack " + screen);
        if (screen != "pause")
            return false;
        screen.clear();
        return true;
    }
    bool hudFocused() const override { return hudFocus; }
    void refreshBackHold() override { }
    void showHud(std::string const& title, std::string const& subtitle) override
    {
        screen.clear();
        m_log.add("ui showHud " + title + " | " + subtitle);
    }
    void updateHud(PuzzleRun const& run) override { hudLeft = run.left(); ++hudUpdates; }
    void showCoins(std::int64_t coins) override { coinsShown = coins; }
    std::optional<std::int64_t> coinsShown;
    void toast(std::string const& text) override { m_log.add("toast " + text); }
    // Kept apart from the log, whose order the start-up and move tests read.
    void announce(std::string const& text) override
    {
        // Empty texts are dropped, so the list holds only what would be spoken.
        if (!text.empty())
            announcements.push_back(text);
    }
    void describeBoard(PuzzleRun const&, std::string const& word) override
    {
        ++boardDescriptions;
        describedWord = word;
    }
    Point jarPoint() const override { return { 40, 700 }; }
    void keepClear(Rect grid, Rect wheel) override { clearAreas = { grid, wheel }; }
    void pressShuffle() override
    {
        // Logged before the callback runs, so whatever the shuffle logs comes after this line.
        m_log.add("ui button");
        actions.shuffle();
    }
    void showMeaning(std::string const& word, std::vector<std::string> words) override
    {
        meaningWord = word;
        meaningWords = std::move(words);
        m_log.add("ui showMeaning " + word);
    }
    // The word doubles as the open flag: showMeaning sets it and Escape in meaningKey empties it.
    bool meaningOpen() const override { return !meaningWord.empty(); }
    KeyOutcome meaningKey(std::string_view name) override
    {
        m_log.add("ui meaningKey " + std::string(name));
        if (name == "Escape")
            meaningWord.clear();
        // Every key is reported as suppressed, including those that leave the card open.
        return KeyOutcome::Suppressed;
    }
    void fadeSplash() override { m_log.add("ui fadeSplash"); }
    void removeSplash() override { m_log.add("ui removeSplash"); }
    UiState state() const override { return { screen, screen.empty(), false, "" }; }

    SaveRecord& save;
    UiActions actions;
    std::string screen;   // "" while the board is uncovered; "menu", "results", "pause", …
    std::optional<WinSummary> results;
    int hudLeft { -1 };
    int hudUpdates { 0 };
    bool hudFocus { false };   // the keyboard focus is on a HUD button
    std::vector<std::string> announcements;
    int boardDescriptions { 0 };
    std::string describedWord;
    std::string meaningWord;   // the card's word; empty while it is closed
    std::vector<std::string> meaningWords;
    std::vector<Rect> clearAreas;   // the grid and the wheel, as the controller last gave them

private:
    EventLog& m_log;
};

class RecordingMetaLayer final : public MetaLayer {
public:
    explicit RecordingMetaLayer(EventLog& log) : m_log(log) { }
    void init(HostOptions hostOptions) override
    {
        // The options must be stored before the loop, which calls `apply` through the stored copy.
        // Items have to be in `equipped` before init, since later additions are not applied.
        options = std::move(hostOptions);
        m_log.add("meta init");
        for (auto const& [slot, item] : equipped)
            options.apply(slot, item);
    }
    void points(int amount) override { m_log.add("meta points " + std::to_string(amount)); }
    void autoDaily() override { m_log.add("meta autoDaily"); }
    std::string menuHtml() const override { return menuBar; }
    bool press(UiPress const& press) override
    {
        // Presses without the "meta-" prefix are refused and leave no trace in the log.
        if (!press.action.starts_with("meta-"))
            return false;
        m_log.add("meta press " + press.action);
        return true;
    }
    void paint() override { }
    bool panelOpen() const override { return panelUp; }
    KeyOutcome key(std::string_view name) override
    {
        m_log.add("meta key " + std::string(name));
        return KeyOutcome::Default;
    }

    HostOptions options;
    std::string menuBar;
    bool panelUp { false };
    std::vector<std::pair<std::string, std::optional<CosmeticItem>>> equipped;   // applied during init

private:
    EventLog& m_log;
};

class RecordingPlatformServices final : public PlatformServices {
public:
    explicit RecordingPlatformServices(EventLog& log) : m_log(log) { }
    void registerOfflineWorker() override { m_log.add("services offlineWorker"); }
    void sendDailyHello(std::string_view gameId) override { m_log.add("services hello " + std::string(gameId)); }

private:
    EventLog& m_log;
};

// Answers size, ratio and query from its fields, which a test may change between calls, and keeps
// the latest backing size and captured pointer. It has no log, so these calls do not show up among
// the events.
class FakeWindow final : public GameWindow {
public:
    Size innerSize() const override { return size; }
    double devicePixelRatio() const override { return ratio; }
    void setBackingStoreSize(int width, int height) override { backingStore = { double(width), double(height) }; }
    void capturePointer(int pointerId) override { captured = pointerId; }
    std::string pageQuery() const override { return query; }

    Size size { 1100, 800 };
    double ratio { 1 };
    Size backingStore;
    std::optional<int> captured;
    std::string query;
};

// Keeps the scale of the last setTransform at hand, besides recording every call.
class RecordingContext final : public RecordingDrawingContext {
public:
    void setTransform(double a, double b, double c, double d, double e, double f) override
    {
        // The base call keeps the transform in the recording, which this override would otherwise
        // bypass. Only the first and fourth factors go into `scale`; skew and translation are left
        // out of it.
        RecordingDrawingContext::setTransform(a, b, c, d, e, f);
        scale = { a, d };
    }
    Point scale;
};

}
