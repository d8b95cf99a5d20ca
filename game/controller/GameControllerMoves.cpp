// GameController, part two: moves — submitting words, hints, shuffle, the jar, the win — and the
// pointer and key input that makes them.
#include "game/controller/GameController.h"

#include "common/DayKey.h"
#include "game/board/BoardAnimation.h"
#include "game/core/Catalogue.h"
#include "game/core/SpokenRun.h"
#include "game/core/TextCase.h"

#include <algorithm>

namespace lexorb {

namespace {

constexpr double acknowledgementSeconds = 0.6;
constexpr double startFactor = 1.25;    // a swipe starts on a generous disc ...
constexpr double extendFactor = 0.85;   // ... and extends only on a tight one, so passing near a letter does not take it
constexpr int jarFullDelay = 700;
constexpr int winSoundDelay = 500;
constexpr int resultsDelay = 1300;

}

std::vector<Cell> const& GameController::cellsOfSlot(std::string const& word) const
{
    static std::vector<Cell> const none;
    for (Slot const& slot : m_run->slots())
        if (slot.word == word)
            return slot.cells;
    return none;
}

void GameController::submit()
{
    wake();
    if (!m_run || m_ended)
        return;
    std::string word = m_services.board.word();
    if (word.empty())
        return;
    applyVerdict(m_run->tryWord(word), word);
    m_services.board.setPath({});
    after();
    speak();
}

void GameController::describe()
{
    if (m_run)
        m_ui->describeBoard(*m_run, m_services.board.word());
}

void GameController::say(std::string const& text)
{
    if (!text.empty())
        m_speech += (m_speech.empty() ? "" : ". ") + text;
}

void GameController::speak()
{
    m_ui->announce(m_speech);
    m_speech.clear();
}

void GameController::acknowledge(std::string const& word)
{
    m_services.board.acknowledge(word, acknowledgementSeconds, highlightColour);
}

void GameController::applyVerdict(Verdict verdict, std::string const& word)
{
    // The board's word is lower case already; the run judged the same text.
    if (verdict != Verdict::Bonus)
        say(verdictAnnouncement(verdict, word, *m_run, m_save.jar));
    switch (verdict) {
    case Verdict::Word:
        m_services.board.wordFound(cellsOfSlot(word));
        m_save.words = addedCounter(m_save.words, 1);
        m_services.sound.play(SoundCue::Word);
        break;
    case Verdict::Again:
        m_services.board.again(cellsOfSlot(word));
        acknowledge(word);
        m_services.sound.play(SoundCue::Tap);
        break;
    case Verdict::Bonus:
        m_services.board.bonus(word);
        acknowledge(word);
        m_services.sound.play(SoundCue::Bonus);
        ++m_runBonusCount;
        m_save.bonusTotal = addedCounter(m_save.bonusTotal, 1);
        say(verdictAnnouncement(verdict, word, *m_run, m_save.jar + 1));
        if (++m_save.jar >= Economy::jarSize) {
            m_save.jar = 0;
            m_save.coins = addedCounter(m_save.coins, Economy::jarPayout);
            // Not cancelled when the player leaves: the coins are paid, so the news still comes.
            later(jarFullDelay, [this] {
                m_services.sound.play(SoundCue::Coin);
                m_ui->toast(Economy::jarFullToast());
            });
        }
        break;
    case Verdict::BonusAgain:
        acknowledge(word);
        m_services.sound.play(SoundCue::Tap);
        m_ui->toast("Already in the jar");
        break;
    case Verdict::Nope:
        m_services.board.nope(word);
        m_services.sound.play(SoundCue::Nope);
        break;
    case Verdict::Short:
        break;
    }
}

void GameController::after()
{
    wake();
    if (!m_run)
        return;
    m_ui->updateHud(*m_run);
    describe();
    if (m_run->won() && !m_ended) {
        winStep();
        return;
    }
    storeRun();
    writeSave();
}

void GameController::winStep()
{
    m_ended = true;
    m_save.run.reset();
    m_save.cleared = addedCounter(m_save.cleared, 1);
    bool isDaily = m_level < 0;
    m_services.meta.points(isDaily ? Economy::dailyPoints : Economy::levelPoints);

    int reward = 0;
    if (isDaily && m_save.daily.last != m_dailyKey) {
        // Against the day before the moment of the win, not the day before the puzzle's key.
        std::string yesterday = dayBefore(m_services.clock.now());
        m_save.daily.streak = m_save.daily.last == yesterday ? addedCounter(m_save.daily.streak, 1) : 1;
        m_save.daily.best = std::max(m_save.daily.best, m_save.daily.streak);
        m_save.daily.last = m_dailyKey;
        m_save.daily.wins = addedCounter(m_save.daily.wins, 1);
        reward = Economy::dailyReward;
    } else if (!isDaily && m_level == m_save.level) {
        ++m_save.level;
        reward = Economy::frontierReward;
    }
    m_save.coins = addedCounter(m_save.coins, reward);
    writeSave();
    say(winAnnouncement(isDaily, m_level, reward));

    later(winSoundDelay, [this] {
        m_services.sound.stopMusic();
        m_services.sound.play(SoundCue::Win);
    });
    std::vector<std::string> wordList;
    for (Slot const& slot : m_run->slots())
        wordList.push_back(slot.word);
    wordList.insert(wordList.end(), m_run->bonus().begin(), m_run->bonus().end());
    WinSummary summary { isDaily, m_level, static_cast<int>(m_run->slots().size()),
        static_cast<int>(m_run->bonus().size()), reward, std::move(wordList) };
    int serial = m_runSerial;
    later(resultsDelay, [this, summary, serial] {
        // The player may have moved on in the meantime; then there is nothing to show.
        if (m_run && m_runSerial == serial)
            m_ui->showResults(summary);
    });
}

void GameController::hint()
{
    wake();
    if (!m_run || m_ended)
        return;
    if (m_save.coins < Economy::letterHintPrice) {
        m_ui->toast(Economy::letterTooDearToast());
        m_services.sound.play(SoundCue::Nope);
        return;
    }
    auto foundBefore = m_run->found();
    auto cell = m_run->hintLetter();
    if (!cell)
        return;
    m_save.coins -= Economy::letterHintPrice;
    m_save.hints = addedCounter(m_save.hints, 1);
    m_services.board.cellShown(*cell);
    m_services.sound.play(SoundCue::Hint);
    // One letter can finish several words; each counts and shows.
    std::vector<std::string> finished;
    for (Slot const& slot : m_run->slots()) {
        if (m_run->found().contains(slot.word) && !foundBefore.contains(slot.word)) {
            m_services.board.wordFound(slot.cells);
            m_save.words = addedCounter(m_save.words, 1);
            finished.push_back(slot.word);
        }
    }
    say(letterHintAnnouncement(*m_run, *cell, finished));
    after();
    speak();
}

void GameController::hintWord()
{
    wake();
    if (!m_run || m_ended)
        return;
    if (m_save.coins < Economy::wordHintPrice) {
        m_ui->toast(Economy::wordTooDearToast());
        m_services.sound.play(SoundCue::Nope);
        return;
    }
    auto slot = m_run->hintWord();
    if (!slot)
        return;
    m_save.coins -= Economy::wordHintPrice;
    m_save.hints = addedCounter(m_save.hints, 1);
    m_save.words = addedCounter(m_save.words, 1);
    m_services.board.wordFound(slot->cells);
    m_services.sound.play(SoundCue::Word);
    say(wordHintAnnouncement(*m_run, *slot));
    after();
    speak();
}

void GameController::shuffle()
{
    wake();
    if (!m_run || m_ended)
        return;
    m_run->shuffle(m_services.random);
    m_services.board.setPath({});
    m_services.board.placeLetters();
    m_services.board.setSpin(1);
    m_services.sound.play(SoundCue::Shuffle);
    storeRun();
    describe();
    say("Letters shuffled: " + spelledOut(m_run->letters()));
    speak();
}

void GameController::jar()
{
    wake();
    if (!m_run)
        return;
    auto const& bonus = m_run->bonus().items();
    if (bonus.empty()) {
        m_ui->toast(Economy::emptyJarToast());
        return;
    }
    std::string list;
    for (std::string const& word : bonus)
        list += (list.empty() ? "" : ", ") + upperCased(word);
    m_ui->toast("Bonus words here: " + list);
}

void GameController::pointerDown(double x, double y, int pointerId)
{
    wake();
    if (!m_run || m_ended)
        return;
    m_services.sound.unlock();
    int index = m_services.board.letterAt(x, y, startFactor);
    if (index < 0) {
        // Off the wheel, a press on a tile of a found word tells what the word means.
        if (auto cell = m_services.board.cellAt(x, y))
            if (auto word = m_run->foundWordThrough(*cell))
                m_ui->showMeaning(*word, foundWords());
        return;
    }
    m_dragging = true;
    m_services.board.setPath({ index });
    describe();
    m_services.board.setPointer(Point { x, y });
    m_services.sound.play(SoundCue::Letter, 0);
    m_services.window.capturePointer(pointerId);
}

void GameController::pointerMove(double x, double y)
{
    wake();
    if (!m_dragging)
        return;
    m_services.board.setPointer(Point { x, y });
    int index = m_services.board.letterAt(x, y, extendFactor);
    if (index < 0)
        return;
    auto const& path = m_services.board.path();
    if (path.size() >= 2 && path[path.size() - 2] == index) {
        m_services.board.retractPath();   // the swipe went back
        m_services.sound.play(SoundCue::Letter, static_cast<int>(path.size()) - 1);
        describe();
    } else if (std::find(path.begin(), path.end(), index) == path.end()) {
        m_services.board.extendPath(index);
        m_services.sound.play(SoundCue::Letter, static_cast<int>(path.size()) - 1);
        describe();
    }
}

void GameController::pointerUp()
{
    wake();
    if (!m_dragging)
        return;
    m_dragging = false;
    m_services.board.setPointer(std::nullopt);
    if (!m_services.board.path().empty())
        submit();
}

KeyOutcome GameController::keyDown(std::string_view keyName)
{
    wake();
    // The meta panel lies over everything: a letter typed there spells nothing on the board.
    if (m_services.meta.panelOpen())
        return m_services.meta.key(keyName);
    // So does a word's card, over the board and the screens alike.
    if (m_ui->meaningOpen())
        return m_ui->meaningKey(keyName);
    std::string key = lowerCased(keyName);
    bool const playing = m_run && !m_ended && m_ui->overlayHidden();
    if (key == "escape") {
        if (playing) {
            m_services.board.setPath({});
            describe();
            m_ui->showPause();
            return KeyOutcome::Suppressed;
        }
        return m_ui->goBack() ? KeyOutcome::Suppressed : KeyOutcome::Default;
    }
    if (!playing)
        return KeyOutcome::Default;
    auto const& path = m_services.board.path();
    // With no word begun, Enter and Space belong to the focused HUD button: a player without a pointer
    // buys hints, pauses and leaves that way. With letters typed they are the word's and only the
    // word's (Suppressed), so that submitting never also buys the hint that holds the focus.
    if ((key == "enter" || key == " ") && path.empty() && m_ui->hudFocused())
        return KeyOutcome::Default;
    if (key == "enter") {
        submit();
    } else if (key == "backspace") {
        m_services.board.retractPath();
        describe();
    } else if (key == " ") {
        m_ui->pressShuffle();
    } else if (key == "?") {
        // The keyboard's way to the meanings: the latest found word's card, which steps through the rest.
        auto words = foundWords();
        if (words.empty())
            return KeyOutcome::Default;
        std::string const latest = m_run->found().items().empty() ? words.back() : m_run->found().items().back();
        m_ui->showMeaning(latest, std::move(words));
    } else if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
        // Typed paths have no adjacency rule: the first unused copy of the letter is taken.
        std::string const& letters = m_run->letters();
        for (std::size_t index = 0; index < letters.size(); ++index) {
            bool used = std::find(path.begin(), path.end(), static_cast<int>(index)) != path.end();
            if (letters[index] == key[0] && !used) {
                m_services.board.extendPath(static_cast<int>(index));
                m_services.sound.play(SoundCue::Letter, static_cast<int>(path.size()) - 1);
                describe();
                return KeyOutcome::Suppressed;
            }
        }
        m_services.sound.play(SoundCue::Nope);
    } else {
        return KeyOutcome::Default;
    }
    return KeyOutcome::Suppressed;
}

std::vector<std::string> GameController::foundWords() const
{
    std::vector<std::string> words(m_run->found().begin(), m_run->found().end());
    words.insert(words.end(), m_run->bonus().begin(), m_run->bonus().end());
    return words;
}

}
