/*
 * Keeps the meta layer's derived state (season in force, catalogue and reward track) in step with
 * the seasons document and the clock. init() makes the store and then the panel, settles document
 * and debug clock, computes the season, and only then puts looks and the ambient effect into use.
 * Timers and server answers come back later through callbacks bound to m_guard, and an adopted
 * document passes through refreshSeason() and applyFx() as at the start. Player actions change the
 * store's record first and then tell the host or the effect overlay.
 */
#include "meta/LiveMetaLayer.h"

#include "common/DayKey.h"
#include "common/DebugMode.h"
#include "meta/cosmetics/EffectChoice.h"
#include "meta/cosmetics/ItemCatalogue.h"
#include "meta/seasons/RewardTrack.h"

#include <algorithm>
#include <climits>

namespace lexorb {

namespace {

// Stands in when the page gives no cryptographic source: ids are then never made, rather than made
// guessable.
class MissingSecureRandom final : public SecureRandom {
public:
    Result<Ok> fill(std::span<std::uint8_t>) override { return Error { "no cryptographic random source" }; }
};

SecureRandom& secureRandomOf(MetaServices const& services)
{
    // Static so that the returned reference stays valid after the call; sharing it is harmless
    // because it holds no state.
    static MissingSecureRandom missing;
    return services.secureRandom ? *services.secureRandom : missing;
}

}

// Members are initialised in the order of their declaration, so m_services must stay ahead of the
// clock, identity and sync, which read it after the parameter has been moved from. The sync's
// callbacks look m_store and m_panel up when they run, because both are null until init().
LiveMetaLayer::LiveMetaLayer(MetaServices services)
    : m_services(std::move(services))
    , m_clock(m_services.clock)
    , m_seasons(builtinSeasons())
    , m_identity(m_services.store, secureRandomOf(m_services))
    , m_sync(m_identity, m_services.http, m_services.serverBase, {},
          SyncHost {
              .store = [this] { return m_store.get(); },
              .knownItem = [this](std::string_view id) { return item(id) != nullptr; },
              .merged = [this] {
                  reapplyLooks();
                  if (m_panel) {
                      m_panel->rebuild();
                      if (m_store)
                          m_panel->showGems(m_store->record().gems);
                  }
              },
              // Once per refused state: sending it again would be refused again, and the gems stay here.
              .refused = [this] { toast("The game server did not take your latest changes. They are kept on this device."); },
          })
{
}

// Members are destroyed in reverse order, so m_guard, declared last, goes before the store, panel
// and sync that its bound callbacks use.
LiveMetaLayer::~LiveMetaLayer() = default;

void LiveMetaLayer::init(HostOptions options)
{
    m_options = std::move(options);
    m_sync.setGame(m_options.game);
    m_debugMode = debugModeOn(m_services.pageQuery, m_services.store);
    m_store = std::make_unique<MetaStore>(m_services.store, m_options.game, [this](std::int64_t amount) {
        // The store counts in 64 bits and the host in int, so the amount is clamped rather than
        // wrapped: with a 32-bit int, 3000000000 arrives as 2147483647.
        if (m_options.addCoins)
            m_options.addCoins(static_cast<int>(std::clamp<std::int64_t>(amount, INT_MIN, INT_MAX)));
    });
    // At the first init() the panel is made while the store exists but the season, track and
    // catalogue are still empty, so makePanel cannot rely on those.
    if (m_services.makePanel)
        m_panel = m_services.makePanel(*this);
    // The document comes first because the season parameter is looked up in it, and both must be
    // settled before refreshSeason() computes from them.
    chooseStartDocument();
    if (m_debugMode)
        applySeasonParameter();
    refreshSeason();
    reapplyLooks();
    applyFx();
    // Unlike the seasons request and the update check below, this sync also runs in debug mode.
    if (m_services.timers && m_identity.keyOn())
        m_services.timers->after(startSyncDelayMs, m_guard.bind([this] { sync({}); }));
    if (m_services.display)
        m_services.display->onHidden(m_guard.bind([this] { pageHidden(); }));
    if (!m_debugMode) {
        fetchSeasons();
        if (m_services.timers)
            m_services.timers->after(updateCheckDelayMs, m_guard.bind([this] { checkForUpdates(); }));
    }
}

void LiveMetaLayer::checkForUpdates()
{
    // Made at the first check and kept as a member, because the check receives only a bare pointer
    // to it; without a bridge that pointer is null.
    if (m_services.bridge && !m_updateClient)
        m_updateClient = std::make_unique<UpdateClient>(*m_services.bridge);
    checkForUpdate(
        UpdateCheckServices {
            .platform = m_services.platform,
            .client = m_updateClient.get(),
            .bundles = m_services.bundles,
            .http = m_services.http,
            .store = m_services.store,
            .notice = m_guard.bind([this](std::string const& text) { notice(text); }),
            .clearNotice = m_guard.bind([this] { clearNotice(); }),
            .toast = m_guard.bind([this](std::string const& text) { toast(text); }),
        },
        UpdateCheckRequest { .game = m_options.game, .title = m_options.title, .currentVersion = m_options.version, .baseUrl = m_services.serverBase },
        m_guard.bind([this](std::string result) { m_updateStatus = std::move(result); }));
}

void LiveMetaLayer::chooseStartDocument()
{
    m_seasons = builtinSeasons();
    auto stored = m_services.store.read(seasonsStoreKey);
    if (!stored || !stored.value())
        return;
    // A stored copy that does not parse or has no date loses to the built-in document. The
    // built-in date is read without a check, so that document must always carry one.
    auto document = seasonsFileFromText(*stored.value());
    // The same date as the built-in one counts: the stored copy may be the server's correction of it.
    if (document && document->updated && *document->updated >= *builtinSeasons().updated)
        m_seasons = std::move(*document);
}

void LiveMetaLayer::applySeasonParameter()
{
    auto id = queryParameter(m_services.pageQuery, "season");
    SeasonDef const* season = id ? findSeason(m_seasons, *id) : nullptr;
    if (!season)
        return;
    // Listed dates take precedence over the yearly `from`: the clock goes to the first listed
    // start, and an empty list leaves it alone.
    if (season->dates) {
        if (!season->dates->empty())
            m_clock.fixAtNoonOf(season->dates->front().start);
        return;
    }
    if (season->from.empty())
        return;
    // The year comes from the device's clock, not from m_clock, which may already be fixed.
    // Dropping five characters keeps the year and its dash, so YYYY-03-08 with a `from` of 12-01
    // gives YYYY-12-01.
    std::string today = dayKeyOf(m_services.clock.now());
    m_clock.fixAtNoonOf(today.substr(0, today.size() - 5) + season->from);
}

void LiveMetaLayer::fetchSeasons()
{
    m_services.http.get(m_services.serverBase + std::string(seasonsPath),
        m_guard.bind([this](Result<HttpResponse> answer) { seasonsArrived(answer); }));
}

void LiveMetaLayer::seasonsArrived(Result<HttpResponse> const& answer)
{
    if (!answer || !answer.value().ok())
        return;
    auto parsed = parseJsonText(answer.value().body);
    if (!parsed || !validSeasonsFile(*parsed))
        return;
    SeasonsFile document = seasonsFileFrom(std::move(*parsed));
    // Strictly newer here, while a stored copy of equal date wins at the start. An undated answer
    // is never adopted, and an undated current document yields to any dated one.
    bool newer = document.updated && (!m_seasons.updated || *document.updated > *m_seasons.updated);
    if (!newer)
        return;
    // Adopted only once it is stored, so that the next start begins from the same document.
    if (!m_services.store.write(seasonsStoreKey, jsonText(document.json)))
        return;
    m_seasons = std::move(document);
    refreshSeason();
    applyFx();
}

void LiveMetaLayer::sync(SyncOptions options, SyncClient::Done done)
{
    m_sync.sync(std::move(options), std::move(done));
}

void LiveMetaLayer::pageHidden()
{
    if (m_identity.keyOn() && m_sync.dirty())
        sync({ .join = {}, .keepalive = KeepAlive::Yes });
}

// Call this after any change to the document, clock or slots. Pointers from item() and equipped()
// may not survive the rebuild, and the effect is left to the caller's applyFx().
void LiveMetaLayer::refreshSeason()
{
    m_season = currentSeason(m_seasons, m_clock.now());
    rebuildCatalogue(m_catalogue, m_options.slots, m_seasons.seasons);
    m_track = m_season ? buildTrack(*m_season, m_options.slots, m_options.coinName) : std::vector<RewardTier> {};
}

bool LiveMetaLayer::setNow(std::string_view dayKey)
{
    if (!m_clock.fixAtNoonOf(dayKey))
        return false;
    refreshSeason();
    applyFx();
    return true;
}

std::vector<ClaimableReward> LiveMetaLayer::claimable()
{
    if (!m_store || !m_season)
        return {};
    return m_store->claimable(m_season->key, m_track);
}

int LiveMetaLayer::readyCount()
{
    if (!m_store)
        return 0;
    // The gift counts without a season too: two claimable rewards and a ready gift give 3, a ready
    // gift alone gives 1.
    return static_cast<int>(claimable().size()) + (m_store->dailyReady(m_clock.now()) ? 1 : 0);
}

void LiveMetaLayer::points(int amount)
{
    if (!m_store || !m_season || amount <= 0)
        return;
    // Comparing counts keeps rewards that were already waiting from being announced again; several
    // becoming ready at once share one toast.
    std::size_t before = claimable().size();
    m_store->addPoints(m_season->key, amount);
    if (claimable().size() > before)
        toast(m_season->season.name + " reward ready! Open the season to claim it.");
}

std::optional<Reward> LiveMetaLayer::takeDailyGift(std::function<void(Reward const&)> const& announce)
{
    if (!m_store)
        return std::nullopt;
    auto gift = m_store->claimDaily(m_clock.now());
    if (!gift)
        return std::nullopt;
    if (announce)
        announce(*gift);
    // Without a season points() returns at once, so the gift is still paid but these points are
    // not.
    points(dailyGiftPoints);
    return gift;
}

void LiveMetaLayer::toast(std::string const& text)
{
    if (m_panel)
        m_panel->toast(text);
    else if (m_services.toast)
        m_services.toast(text);
}

// Unlike toast(), this has no fallback: without a panel the text is dropped.
void LiveMetaLayer::notice(std::string const& text)
{
    if (m_panel)
        m_panel->notice(text);
}

void LiveMetaLayer::clearNotice()
{
    if (m_panel)
        m_panel->clearNotice();
}

void LiveMetaLayer::autoDaily()
{
    if (m_panel)
        m_panel->autoDaily();
}

std::string LiveMetaLayer::menuHtml() const
{
    return m_panel ? m_panel->menuHtml() : std::string {};
}

bool LiveMetaLayer::press(UiPress const& press)
{
    return m_panel && m_panel->press(press);
}

void LiveMetaLayer::paint()
{
    if (m_panel)
        m_panel->paint();
}

bool LiveMetaLayer::panelOpen() const
{
    return m_panel && m_panel->isOpen();
}

KeyOutcome LiveMetaLayer::key(std::string_view name)
{
    return m_panel ? m_panel->key(name) : KeyOutcome::Default;
}

CosmeticItem const* LiveMetaLayer::item(std::string_view id) const
{
    return findItem(m_catalogue, id);
}

CosmeticItem const* LiveMetaLayer::equipped(std::string_view slot) const
{
    if (!m_store)
        return nullptr;
    std::string const* id = m_store->record().equippedId(slot);
    // The entry itself stays in the record, so it counts again once the item is owned and known.
    if (!id || !m_store->owns(*id))
        return nullptr;
    return item(*id);
}

void LiveMetaLayer::equip(CosmeticItem const& chosen)
{
    if (!m_store)
        return;
    CosmeticItem item = chosen;   // the catalogue may be rebuilt by what follows
    // Ownership must come first, since equipped() and reapplyLooks() skip items that are not
    // owned.
    if (!m_store->owns(item.id))
        m_store->give(Reward::ofItem(item.id));
    if (item.slot == effectSlot) {
        useEffect(item.id);
        return;
    }
    m_store->equip(item.slot, item.id);
    if (m_options.apply)
        m_options.apply(item.slot, item);
}

void LiveMetaLayer::unequip(std::string const& slot)
{
    if (!m_store)
        return;
    if (slot == effectSlot) {
        // Auto is not off: after this chooseEffect() may still pick an effect.
        useEffect(std::string(effectModeAuto));
        return;
    }
    m_store->equip(slot, std::nullopt);
    if (m_options.apply)
        m_options.apply(slot, std::nullopt);
}

void LiveMetaLayer::useEffect(std::string const& choice)
{
    if (!m_store)
        return;
    // Written straight into the record, so save() has to follow; applyFx() then reads the choice
    // back from there.
    m_store->record().fx = choice;
    m_store->save();
    applyFx();
}

void LiveMetaLayer::reapplyLooks()
{
    if (!m_store || !m_options.apply)
        return;
    // A copy: `apply` belongs to the host, which may come back into the layer.
    auto entries = m_store->record().eq;
    for (auto const& [slot, id] : entries) {
        // The ambient effect is kept in `fx` and set by applyFx(), so an entry for its slot is not
        // sent to the host.
        if (slot == effectSlot || !m_store->owns(id))
            continue;
        if (CosmeticItem const* look = item(id))
            m_options.apply(slot, *look);
    }
}

void LiveMetaLayer::applyFx()
{
    if (!m_services.effects || !m_store)
        return;
    m_services.effects->set(chooseEffect(m_store->record(), m_catalogue, m_seasons, m_season));
}

}
