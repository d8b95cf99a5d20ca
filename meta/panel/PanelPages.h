// PanelPages: the markup of the meta panel's pages (Daily gift, Season, Shop and its tabs), of the
// meta bar in the host's menu, and of rewards and item cards, built from a snapshot of the meta
// layer's state. Every text that comes from data (item and season names from a server document) is
// escaped; pictures and bars are placeholders recorded in PanelPictures for paint().
#pragma once

#include "meta/panel/PanelPictures.h"
#include "meta/record/MetaRecord.h"
#include "meta/record/Reward.h"
#include "meta/seasons/SeasonCalendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lexorb {

class Markup;

enum class PanelPage { Daily, Season, Shop };
enum class ShopTab { Looks, Seasons, Effects, Key };

// The page and tab ids of the panel's actions: "daily", "season", "shop"; "looks", "season", "fx", "key".
std::optional<PanelPage> panelPageNamed(std::string_view);
std::optional<ShopTab> shopTabNamed(std::string_view);

// Everything a page shows, read from the meta layer at the moment it is built.
struct PanelFacts {
    MetaRecord const& record;
    std::optional<ActiveSeason> const& season;
    std::vector<RewardTier> const& track;
    std::vector<CosmeticItem> const& catalogue;
    std::vector<SlotDef> const& slots;
    std::string const& title;      // the host game's display title
    std::string const& coinName;   // empty: coin rewards are paid in gems
    bool dailyReady { false };
    std::optional<UpcomingEvent> nextEvent;
    std::vector<ClaimableReward> claimable;
    ShopTab shopTab { ShopTab::Looks };
    // The player key as shown ("TAR-…"); empty while the key is off.
    std::string shownKey {};
};

// The inside of the panel box for a page: head (title, gem pill, close button) and content.
std::string pageHtml(PanelPage, PanelFacts const&, PanelPictures&);
// Whether the page takes the wide box (620 pixels) rather than the narrow one (460).
bool pageIsWide(PanelPage, PanelFacts const&);

// The numbers of the gem pills: the open page's head, and the meta bar on the main menu.
inline constexpr char panelGemsId[] = "meta-head-gems";
inline constexpr char barGemsId[] = "meta-bar-gems";

// The meta bar: the season button (when a season runs), "Daily gift", "Shop" and the gem pill. The
// bar's actions carry the prefix "meta-", since it lives among the host's own controls.
std::string metaBarHtml(PanelFacts const&, int claimableCount, PanelPictures&);

// A reward as the track and the daily gift show it; an item missing from the catalogue shows nothing.
void rewardHtml(Markup&, Reward const&, PanelFacts const&, PanelPictures&);

// The toast of a reward just paid: "+60 gems", "+1,200 coins", "New: Winter scenery".
std::string rewardedText(Reward const&, std::vector<CosmeticItem> const& catalogue, std::string const& coinName);

// "1 day", "2 days".
std::string dayCount(int days);

// A balance, a coin reward or season points as the panel writes them, grouped by thousands the
// English way in every locale: "1,234", "-12,345".
std::string groupedCount(std::int64_t);

}
