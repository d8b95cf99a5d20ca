// LiveMetaLayer: the meta layer as the game runs it — the record and wallet, the seasons document and
// the season in force, its reward track, the catalogue of looks and the choice of the ambient effect.
// It starts from HostOptions, refreshes the seasons document from the maker's server once per start,
// and puts looks into effect through the host's `apply`. Its panel, meta bar and toasts are drawn by a
// MetaPanelView that the page makes for it; the sync comes on top of it.
#pragma once

#include "base/LifetimeGuard.h"
#include "game/ports/MetaLayer.h"
#include "meta/MetaClock.h"
#include "meta/MetaPanelView.h"
#include "meta/effects/SeasonFx.h"
#include "meta/record/MetaStore.h"
#include "meta/seasons/SeasonCalendar.h"
#include "meta/seasons/SeasonsFile.h"
#include "meta/sync/PlayerIdentity.h"
#include "meta/sync/SyncClient.h"
#include "meta/updates/UpdateCheck.h"
#include "platform/Clock.h"
#include "platform/DisplayWatch.h"
#include "platform/HostBridge.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/SecureRandom.h"
#include "platform/Timers.h"
#include "services/Platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {

// Everything the meta layer works with. The references must outlive it.
struct MetaServices {
    KeyValueStore& store;
    Clock const& clock;   // the device's clock; the layer keeps its own MetaClock over it
    HttpClient& http;
    std::string pageQuery;
    PlatformKind platform { PlatformKind::Web };
    std::string serverBase;
    // Where announcements go while there is no panel (tests of the model alone).
    std::function<void(std::string const&)> toast;
    SeasonFx* effects { nullptr };   // null until the effect overlay exists: applyFx then does nothing
    // The update check runs on these, 2500 ms after init() (never in debug mode); without timers it
    // never runs. The bridge is the desktop program's, the bundle service the mobile shell's: each
    // null where there is none.
    Timers* timers { nullptr };
    HostBridge* bridge { nullptr };
    BundleService* bundles { nullptr };
    // The player and device ids come from here; without it no id is made and nothing is synced.
    SecureRandom* secureRandom { nullptr };
    // Page-hide notices start a sync that must outlive the page; without it none is sent then.
    DisplayWatch* display { nullptr };
    // Makes the panel, hidden, during init(); none leaves the layer without one (no bar, no panel).
    std::function<std::unique_ptr<MetaPanelView>(class LiveMetaLayer&)> makePanel {};
};

inline constexpr std::string_view seasonsStoreKey = "tarnel.seasons";
inline constexpr std::string_view seasonsPath = "/seasons.json";
inline constexpr int updateCheckDelayMs = 2500;
inline constexpr int startSyncDelayMs = 1200;
// The season points that come with the daily gift while a season runs.
inline constexpr int dailyGiftPoints = 5;

class LiveMetaLayer final : public MetaLayer {
public:
    explicit LiveMetaLayer(MetaServices);
    ~LiveMetaLayer() override;

    // Creates the store, chooses the seasons document (and in debug mode the clock of the `season`
    // query parameter), computes the season, reapplies the equipped looks, starts the effect and,
    // outside debug mode, asks the server for a newer seasons document.
    void init(HostOptions) override;
    // Adds season points and announces when a reward became claimable.
    void points(int amount) override;
    void autoDaily() override;
    std::string menuHtml() const override;
    bool press(UiPress const&) override;
    void paint() override;
    bool panelOpen() const override;
    KeyOutcome key(std::string_view name) override;

    // The claimable rewards of the active season (0 without one) plus 1 when the daily gift is
    // ready; 0 before init().
    int readyCount();
    // The claimable rewards of the active season, in claim order; empty without one. Reading a
    // season's progress may create it in memory, which saves nothing.
    std::vector<ClaimableReward> claimable();
    // Pays the day's gift and its season points; none, changing nothing, when it was taken today.
    // `announce` runs between the two, so that the gift's toast comes before that of a reward the
    // points make ready.
    std::optional<Reward> takeDailyGift(std::function<void(Reward const&)> const& announce);
    // A meta toast (through the panel's toasts), and the full-window notice.
    void toast(std::string const& text);
    void notice(std::string const& text);
    void clearNotice();
    // Null before init() and when the page made no panel.
    MetaPanelView* panel() { return m_panel.get(); }

    // Cosmetics.
    CosmeticItem const* item(std::string_view id) const;
    // The item of a slot's entry when it is owned and in the catalogue; otherwise none.
    CosmeticItem const* equipped(std::string_view slot) const;
    // Puts an item to use, adding it to the inventory first when it is not owned (free items only
    // reach this unowned).
    void equip(CosmeticItem const&);
    // A look slot returns to the game's own look; the effect slot returns to "auto".
    void unequip(std::string const& slot);
    // Saves the ambient effect's choice (an effect item's id, or a mode: auto or off) and puts it into
    // effect. The caller checks that the choice is one.
    void useEffect(std::string const& choice);
    void applyFx();
    // The looks of `eq` that are owned and known, handed to the host again.
    void reapplyLooks();

    // Player key and sync. An exchange's answer is merged, saved, the looks reapplied and the open
    // panel page rebuilt before `done` runs.
    PlayerIdentity& identity() { return m_identity; }
    SyncClient& syncClient() { return m_sync; }
    SyncClient const& syncClient() const { return m_sync; }
    void sync(SyncOptions, SyncClient::Done done = {});
    // The page is being hidden or closed: a dirty record goes out with keep-alive.
    void pageHidden();

    // Seasons.
    void refreshSeason();
    // Debug clock: fixes the clock at noon of the day, then recomputes the season and the effect.
    // False, changing nothing, for a text that is not a DayKey.
    bool setNow(std::string_view dayKey);

    // State, for the debug accessor and tests. store() is null before init().
    MetaStore* store() { return m_store.get(); }
    MetaStore const* store() const { return m_store.get(); }
    std::optional<ActiveSeason> const& season() const { return m_season; }
    std::vector<RewardTier> const& track() const { return m_track; }
    std::vector<CosmeticItem> const& catalogue() const { return m_catalogue; }
    SeasonsFile const& seasons() const { return m_seasons; }
    Clock const& clock() const { return m_clock; }
    bool debugMode() const { return m_debugMode; }
    PlatformKind platform() const { return m_services.platform; }
    std::string const& updateStatus() const { return m_updateStatus; }
    HostOptions const& options() const { return m_options; }

private:
    void chooseStartDocument();
    void applySeasonParameter();
    void fetchSeasons();
    void seasonsArrived(Result<HttpResponse> const&);
    void checkForUpdates();

    MetaServices m_services;
    MetaClock m_clock;
    HostOptions m_options;
    std::unique_ptr<MetaStore> m_store;
    std::unique_ptr<MetaPanelView> m_panel;
    SeasonsFile m_seasons;
    std::optional<ActiveSeason> m_season;
    std::vector<RewardTier> m_track;
    std::vector<CosmeticItem> m_catalogue;
    bool m_debugMode { false };
    std::string m_updateStatus;
    std::unique_ptr<UpdateClient> m_updateClient;
    PlayerIdentity m_identity;
    SyncClient m_sync;
    // Answers that arrive after the layer is gone do nothing.
    LifetimeGuard m_guard;
};

}
