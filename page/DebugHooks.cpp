// The C entry points behind globalThis.lexorb. Reads answer with a fresh JSON text that the caller
// frees; writes take JSON and say whether they took effect; calls act on the controller.
#include "page/DebugHooks.h"

#include "common/DayKey.h"
#include "game/board/BoardDebugJson.h"
#include "game/core/Catalogue.h"
#include "game/core/DebugJson.h"
#include "page/HookText.h"

#include <cassert>
#include <emscripten/emscripten.h>

extern "C" {
void lexorb_publishDebugHooks();
}

namespace lexorb {

namespace {

using Json = nlohmann::ordered_json;

std::optional<DebugTarget> s_target;

DebugTarget& target()
{
    assert(s_target && "debug hooks called before publishDebugHooks()");
    return *s_target;
}

Json parsed(char const* text)
{
    return Json::parse(text ? text : "", nullptr, /* allow_exceptions */ false);
}

std::optional<Point> pointFrom(Json const& value)
{
    if (!value.is_object() || !value.contains("x") || !value.contains("y") || !value["x"].is_number() || !value["y"].is_number())
        return std::nullopt;
    return Point { value["x"].get<double>(), value["y"].get<double>() };
}

}

void publishDebugHooks(DebugTarget debugTarget)
{
    s_target.emplace(debugTarget);
    lexorb_publishDebugHooks();
}

}

using namespace lexorb;

extern "C" {

EMSCRIPTEN_KEEPALIVE int lexorb_debugHasRun()
{
    return target().game.run() != nullptr;
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugRun()
{
    auto* run = target().game.run();
    return scriptOwnedJsonText(run ? runJson(*run) : Json(nullptr));
}

EMSCRIPTEN_KEEPALIVE int lexorb_debugEnded()
{
    return target().game.ended();
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugView()
{
    return scriptOwnedJsonText(boardJson(target().board));
}

// The board's fields that a write may change: the swipe path (letter indices) and the pointer.
EMSCRIPTEN_KEEPALIVE int lexorb_debugSetView(char const* field, char const* valueText)
{
    std::string_view name = field ? field : "";
    Json value = parsed(valueText);
    BoardCanvas& board = target().board;
    target().game.wake();   // what the board is told here reaches it outside the controller
    if (name == "path") {
        if (!value.is_array())
            return 0;
        std::vector<int> path;
        for (auto const& index : value) {
            if (!index.is_number_integer())
                return 0;
            path.push_back(index.get<int>());
        }
        board.setPath(std::move(path));
        return 1;
    }
    if (name == "pointer") {
        if (value.is_null()) {
            board.setPointer(std::nullopt);
            return 1;
        }
        auto point = pointFrom(value);
        if (!point)
            return 0;
        board.setPointer(*point);
        return 1;
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugUi()
{
    GameUi* ui = target().game.ui();
    if (!ui)
        return scriptOwnedJsonText({ { "overlayHidden", false } });
    UiState state = ui->state();
    return scriptOwnedJsonText({ { "overlayHidden", ui->overlayHidden() }, { "screen", state.screen }, { "hudShown", state.hudShown },
        { "resetArmed", state.resetArmed }, { "lastHud", state.lastHud } });
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugSave()
{
    return scriptOwnedJsonText(Json::parse(saveRecordText(target().game.save())));
}

// The whole record with one field changed by page script. It goes through the loader's merge, so a
// write of the wrong type leaves that field as it was judged by the same rules as a stored record.
EMSCRIPTEN_KEEPALIVE int lexorb_debugSetSave(char const* recordText)
{
    if (!parsed(recordText).is_object())
        return 0;
    target().game.replaceSave(saveRecordFromText(recordText));
    return 1;
}

EMSCRIPTEN_KEEPALIVE int lexorb_debugStart(int level, char const* dayKey, int resuming)
{
    return target().game.start(level, dayKey ? dayKey : "", resuming ? Resuming::Yes : Resuming::No);
}

EMSCRIPTEN_KEEPALIVE void lexorb_debugSubmit() { target().game.submit(); }
EMSCRIPTEN_KEEPALIVE void lexorb_debugAfter() { target().game.after(); }
EMSCRIPTEN_KEEPALIVE void lexorb_debugStoreRun() { target().game.storeRun(); }

// The live run: its crossword words are submitted to it; the caller then runs after().
EMSCRIPTEN_KEEPALIVE int lexorb_debugBotSolveLive()
{
    auto* run = target().game.run();
    return run ? botSolve(*run) : 0;
}

// Any other picture of a run: played on a copy built from it, so nothing live changes.
EMSCRIPTEN_KEEPALIVE int lexorb_debugBotSolveCopy(char const* runText)
{
    auto copy = puzzleCopyFromRunJson(parsed(runText));
    if (!copy)
        return 0;
    PuzzleRun run(copy->def(), target().game.dictionary());
    run.restore(copy->progress);
    return botSolve(run);
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugLevels()
{
    return scriptOwnedJsonText(puzzleTableJson(levels()));
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugDailyPuzzle(char const* key)
{
    auto def = dailyPuzzle(key ? key : "");
    return scriptOwnedJsonText(def ? puzzleDefJson(*def) : Json(nullptr));
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugDayKey()
{
    return scriptOwnedJsonText(dayKey(SystemClock {}));
}

EMSCRIPTEN_KEEPALIVE int lexorb_debugHasDictionary()
{
    return target().game.dictionary().hasDictionary();
}

EMSCRIPTEN_KEEPALIVE int lexorb_debugPlaySound(char const* name, int index)
{
    if (!name)
        return 0;
    for (int cue = 0; cue <= static_cast<int>(SoundCue::Ui); ++cue) {
        if (soundCueName(static_cast<SoundCue>(cue)) == name) {
            target().sound.play(static_cast<SoundCue>(cue), index);
            return 1;
        }
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugPathFor(char const* word)
{
    return scriptOwnedJsonText(pointsJson(target().game.pathFor(word ? word : "")));
}

}
