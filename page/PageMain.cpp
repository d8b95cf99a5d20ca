// The page's entry: builds the platform pieces, the board, the sound engine and the controller, and
// starts the game. Everything lives as long as the page, so nothing here is ever destroyed.
#include "common/Toasts.h"
#include "game/board/BoardCanvas.h"
#include "game/controller/GameController.h"
#include "game/meanings/MeaningsLoader.h"
#include "game/sound/SynthSoundEngine.h"
#include "game/ui/SurfaceGameUi.h"
#include "meta/LiveMetaLayer.h"
#include "meta/effects/LiveSeasonFx.h"
#include "meta/panel/MetaPanel.h"
#include "page/DebugHooks.h"
#include "page/EffectDebugHooks.h"
#include "page/MetaDebugHooks.h"
#include "platform/web/CanvasContext.h"
#include "platform/web/ScriptText.h"
#include "platform/web/WebAudioGraph.h"
#include "platform/web/WebElementCanvases.h"
#include "platform/web/WebHostBridge.h"
#include "platform/web/WebHttpClient.h"
#include "platform/web/WebOverlaySurface.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/WebSharing.h"
#include "platform/web/WebUiSurface.h"
#include "services/LivePlatformServices.h"

#include <cstdlib>

extern "C" {
// Both URL getters return heap text that the caller owns, so each result goes straight into
// takeText(); using the pointer directly would leak it.
char* lexorb_wordListUrl();
char* lexorb_meaningsUrl();
void lexorb_resolveDictReady();
}

namespace {

using namespace lexorb;

struct Page {
    web::WebPlatform platform;
    web::WebKeyValueStore store;
    web::WebRandomSource random;
    web::WebSecureRandom secureRandom;
    SystemClock clock;
    web::CanvasContext context { web::CanvasContext::forBoard() };
    web::WebAudioGraph audio;
    web::WebUiSurface surface;
    // The one stack of toasts that the game and the meta layer both raise theirs into.
    Toasts toasts { surface, platform };
    web::WebElementCanvases pictures;
    BoardCanvas board;
    SynthSoundEngine sound { audio, platform, random };
    web::WebHttpClient http;
    web::WebHostBridge hostBridge;
    PageLocation location { web::currentPageLocation() };
    web::WebSharing sharing;
    // The results screens' challenge and more-games row leave the page through these.
    EndPlatform endPlatform {
        .clipboard = sharing,
        .opener = sharing,
        .shareSheet = &sharing,
        .bridge = location.hostBridge ? &hostBridge : nullptr,
        .platform = platformKind(location),
        .location = location,
        .serverOrigin = std::string(gameServerOrigin()),
        .makerSite = LEXORB_MAKER_SITE,
    };
    web::WebOverlaySurface overlay;
    LiveSeasonFx effects { SeasonFxServices { overlay, platform, platform, platform, random } };
    LiveMetaLayer meta { MetaServices {
        .store = store,
        .clock = clock,
        .http = http,
        .pageQuery = platform.pageQuery(),
        .platform = platformKind(location),
        .serverBase = serverBase(location),
        .effects = &effects,
        .timers = &platform,
        .bridge = &hostBridge,
        .secureRandom = &secureRandom,
        .display = &platform,
        .makePanel = [this](LiveMetaLayer& layer) -> std::unique_ptr<MetaPanelView> {
            return std::make_unique<MetaPanel>(layer, PanelServices { surface, platform, &pictures, &endPlatform, &sharing, &toasts });
        },
    } };
    LivePlatformServices services { StartUpServices {
        .store = store,
        .clock = clock,
        .http = http,
        .location = location,
        .pageQuery = platform.pageQuery(),
        .registerWorker = [] { web::registerOfflineWorkerWhenLoaded(); },
    } };
    // Asked for the first time when a card opens, never at start.
    MeaningsLoader meanings { platform, web::takeScriptTextOrEmpty(lexorb_meaningsUrl()) };
    std::unique_ptr<GameController> controller;
};

}

int main()
{
    auto* page = new Page;   // lives as long as the page
    page->controller = std::make_unique<GameController>(GameServices {
        .store = page->store,
        .timers = page->platform,
        .frames = page->platform,
        .clock = page->clock,
        .random = page->random,
        .window = page->platform,
        .context = page->context,
        .assets = page->platform,
        .board = page->board,
        .sound = page->sound,
        .meta = page->meta,
        .services = page->services,
        .makeUi = [page](SaveRecord& save, UiActions actions) {
            return std::make_unique<SurfaceGameUi>(save, std::move(actions),
                UiServices { page->surface, page->sound, page->platform, page->clock, page->meta,
                    MakerCredits { LEXORB_MAKER_SITE, LEXORB_STUDIO_NAME }, &page->meanings, &page->toasts });
        },
        .wordListPath = web::takeScriptTextOrEmpty(lexorb_wordListUrl()),
    });
    GameController& game = *page->controller;
    page->platform.listen(game, [page] { page->sound.unlock(); });
    // The effect's first start waits until the board's first frame is on the screen.
    page->effects.holdUntilFirstFrame();
    game.startUp();
    game.dictionary().dictReady().whenDone([] { lexorb_resolveDictReady(); });
    if (game.debugMode())
        publishDebugHooks({ .game = game, .board = page->board, .sound = page->sound });
    if (page->meta.debugMode()) {
        publishMetaDebugHooks(page->meta);
        publishEffectDebugHooks(page->effects);
    }
    return 0;
}
