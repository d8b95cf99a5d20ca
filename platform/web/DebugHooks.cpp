// The C entry points behind globalThis.lexorb (library.js publishes it in debug mode). Each answers
// with a fresh JSON text that the caller frees, or acts on the controller.
#include "platform/web/WebPlatform.h"

#include "game/core/Catalogue.h"
#include "game/core/DayKey.h"
#include "game/core/DebugJson.h"

#include <cstdlib>
#include <cstring>
#include <emscripten/emscripten.h>

namespace {

using namespace lexorb;

// The shared way in to the game: null while there is no platform, and also while the platform has
// no controller yet. The hooks that use it test for null before they act.
GameController* controller()
{
    auto* platform = web::WebPlatform::instance();
    return platform ? platform->controller() : nullptr;
}

// Copies the text into malloc memory because the caller releases it with free, long after the
// local string is gone.
char* jsonText(nlohmann::ordered_json const& value)
{
    // Bad UTF-8 is replaced instead of making dump throw. The indent of -1 keeps the text on one
    // line.
    std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // One byte more for the closing zero: the text null has 4 characters and takes 5 bytes.
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}

extern "C" {

EMSCRIPTEN_KEEPALIVE char* lexorb_debugRun()
{
    auto* game = controller();
    return jsonText(game && game->run() ? runJson(*game->run()) : nlohmann::ordered_json(nullptr));
}

EMSCRIPTEN_KEEPALIVE int lexorb_debugEnded()
{
    auto* game = controller();
    return game && game->ended();
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugView()
{
    auto* platform = web::WebPlatform::instance();
    // The view's text is parsed and written again so that it leaves through jsonText. This call to
    // parse throws on malformed input, so describeView must return valid JSON.
    return jsonText(nlohmann::ordered_json::parse(platform ? platform->describeView() : "null"));
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugUi()
{
    auto* game = controller();
    // Without a UI the answer has this one member, so a reader must expect screen, hudShown and
    // the rest to be absent.
    if (!game || !game->ui())
        return jsonText({ { "overlayHidden", false } });
    UiState state = game->ui()->state();
    return jsonText({ { "overlayHidden", game->ui()->overlayHidden() }, { "screen", state.screen }, { "hudShown", state.hudShown },
        { "resetArmed", state.resetArmed }, { "lastHud", state.lastHud } });
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugSave()
{
    auto* game = controller();
    // Goes through the save record's own text form, so the answer shows what saveRecordText
    // writes, not the fields in memory.
    return jsonText(game ? nlohmann::ordered_json::parse(saveRecordText(game->save())) : nlohmann::ordered_json(nullptr));
}

EMSCRIPTEN_KEEPALIVE int lexorb_debugStart(int level, char const* dayKey, int resuming)
{
    auto* game = controller();
    // A null day key becomes an empty string, and any nonzero resuming counts as yes. The result
    // is 0 when there is no controller.
    return game && game->start(level, dayKey ? dayKey : "", resuming ? Resuming::Yes : Resuming::No);
}

EMSCRIPTEN_KEEPALIVE void lexorb_debugSubmit()
{
    if (auto* game = controller())
        game->submit();
}

EMSCRIPTEN_KEEPALIVE void lexorb_debugAfter()
{
    if (auto* game = controller())
        game->after();
}

EMSCRIPTEN_KEEPALIVE void lexorb_debugStoreRun()
{
    if (auto* game = controller())
        game->storeRun();
}

EMSCRIPTEN_KEEPALIVE int lexorb_debugBotSolve()
{
    auto* game = controller();
    // Without a controller or a run the answer is 0, the same number a solver result of 0 would
    // give.
    return game && game->run() ? botSolve(*game->run()) : 0;
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugLevels()
{
    return jsonText(puzzleTableJson(levels()));
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugDailyPuzzle(char const* key)
{
    auto def = dailyPuzzle(key ? key : "");
    // A key that yields no puzzle is answered with JSON null, not with an empty text.
    return jsonText(def ? puzzleDefJson(*def) : nlohmann::ordered_json(nullptr));
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugDayKey()
{
    // Written as JSON like the other answers, so a string key arrives in quotes and has to be
    // parsed.
    return jsonText(dayKey(SystemClock {}));
}

EMSCRIPTEN_KEEPALIVE int lexorb_debugHasDictionary()
{
    auto* game = controller();
    return game && game->dictionary().hasDictionary();
}

EMSCRIPTEN_KEEPALIVE int lexorb_debugPlaySound(char const* name, int index)
{
    auto* platform = web::WebPlatform::instance();
    if (!platform || !platform->sound() || !name)
        return 0;
    // Looks the name up by trying cue numbers from 0 up to Ui. Ui must stay the last cue, since
    // one numbered above it would not be found.
    for (int cue = 0; cue <= static_cast<int>(SoundCue::Ui); ++cue) {
        if (soundCueName(static_cast<SoundCue>(cue)) == name) {
            platform->sound()->play(static_cast<SoundCue>(cue), index);
            // Reports that a cue matched and was passed to play; it does not tell whether anything
            // was heard.
            return 1;
        }
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE char* lexorb_debugPathFor(char const* word)
{
    auto* game = controller();
    return jsonText(game ? pointsJson(game->pathFor(word ? word : "")) : nlohmann::ordered_json(nullptr));
}

}
