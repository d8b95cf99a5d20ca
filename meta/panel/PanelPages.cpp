/*
 * Turns the panel's facts into markup for the Daily, Season and Shop pages and for the menu's meta
 * bar. Nothing here touches the page: the builders return strings, and what markup cannot carry
 * (pictures to draw, style variables to set) is listed in the PanelPictures passed along, tied to
 * elements by id. The caller therefore has to put the markup in the page before it works through
 * that list. Buttons carry their meaning in data-action and data-arg, so these strings must match
 * what the press handling reads back. Rewards and shop cards share one picture helper, which keeps
 * canvas ids and list entries in step.
 */
#include "meta/panel/PanelPages.h"

#include "common/Markup.h"
#include "game/ports/Palette.h"
#include "meta/cosmetics/EffectChoice.h"
#include "meta/cosmetics/ItemCatalogue.h"
#include "meta/panel/KeyTab.h"
#include "meta/sync/SyncRecord.h"

#include <algorithm>

namespace lexorb {

namespace {

// Each size ends up both in the canvas's width and height and in its class, so 44 gives
// "meta-pic-44". Changing a number here also changes the class that a style rule would have to
// name.
constexpr int barPictureSize = 44;
constexpr int heroPictureSize = 88;
constexpr int cardPictureSize = 96;
constexpr int rewardPictureSize = 56;

// A canvas the size of the picture; paint() draws it at the display's pixel ratio.
void picture(Markup& out, PanelPictures& pictures, std::string_view idPrefix, int size, Palette const& palette,
    std::string const& motif, ItemStyle style)
{
    // The id comes from the list that will also hold the entry. The bar passes a prefix of its
    // own, so its canvases cannot share an id with those of a page shown at the same time.
    std::string id = pictures.nextId(idPrefix);
    std::string side = std::to_string(size);
    out.empty("canvas", { { "id", id }, { "class", "meta-pic meta-pic-" + side }, { "width", side }, { "height", side },
                            { "aria-hidden", "true" } });
    // Carries the same id as the canvas just written, which is what links the two. An entry whose
    // markup is not in the page has no canvas to be drawn on.
    pictures.pictures.push_back({ id, size, palette, motif, style });
}

void gemIcon(Markup& out) { out.empty("i", { { "class", "meta-gem" }, { "aria-hidden", "true" } }); }

// The number has an id of its own, so that a sync answer can set it without rebuilding what holds it.
void gemPill(Markup& out, PanelFacts const& facts, std::string_view numberId)
{
    out.open("span", { { "class", "meta-pill" }, { "title", "Gems" } });
    gemIcon(out);
    out.element("span", { { "class", "visually-hidden" } }, "Gems: ");
    // Callers pass different ids for the page head and the menu bar, because both pills can be in
    // the document together and a sync has to reach both numbers.
    out.element("span", { { "id", numberId } }, groupedCount(facts.record.gems));
    out.close("span");
}

// Every page starts with this head, so the gem count and the way to close are there even when the
// page has little else to show.
void head(Markup& out, std::string_view title, PanelFacts const& facts)
{
    out.open("div", { { "class", "meta-head" } });
    out.element("h2", { { "class", "meta-title" }, { "id", "meta-title" } }, title);
    gemPill(out, facts, panelGemsId);
    // The close button shows the symbol "×" only; its name is the word it stands for.
    out.open("button", { { "type", "button" }, { "class", "meta-close" }, { "data-action", "close" }, { "aria-label", "Close" },
                           { "title", "Close" } });
    out.element("span", { { "aria-hidden", "true" } }, "×");
    out.close("button");
    out.close("div");
}

void line(Markup& out, std::string_view text) { out.element("p", { { "class", "meta-line" } }, text); }

void link(Markup& out, std::string_view action, std::string_view text)
{
    out.element("button", { { "type", "button" }, { "class", "meta-link" }, { "data-action", action } }, text);
}

void mainButton(Markup& out, std::string_view action, std::string_view text)
{
    out.element("button", { { "type", "button" }, { "class", "meta-main" }, { "data-action", action } }, text);
}

std::string daysLeftText(int days) { return dayCount(days) + " left"; }

// Null when no season runs, and also when the record has no progress under the season's key.
// seasonPage and trackCell read null as zero points and nothing claimed.
SeasonProgress const* progressOf(PanelFacts const& facts)
{
    return facts.season ? facts.record.progress(facts.season->key) : nullptr;
}

bool contains(std::vector<int> const& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// --- Daily gift ------------------------------------------------------------------------------------

void dailyPage(Markup& out, PanelFacts const& facts, PanelPictures& pictures)
{
    head(out, "Daily gift", facts);
    line(out, "A gift every day you play. Day 7 is the big one, then the week starts again.");
    // Brings whatever step the record holds into 0 to 6, the range of the day cells. The added 7
    // is for negative values, since % keeps the sign: -1 gives -1, then 6, while 9 gives 2.
    int const step = ((facts.record.daily.step % 7) + 7) % 7;
    // While the gift waits the next one is current; once taken, the one just claimed is the last done.
    int const here = facts.dailyReady ? step : (step + 6) % 7;
    out.open("div", { { "class", "meta-days" } });
    for (int day = 0; day < 7; ++day) {
        // With step 2 and the gift waiting, days 0 and 1 are done and day 2 is current. With step
        // 3 and the gift taken, here is (3 + 6) % 7 = 2, so days 0 to 2 are done and none is
        // current. Step 0 after a claim gives 6, which shows the whole week as done.
        bool done = day < here || (!facts.dailyReady && day == here);
        bool current = facts.dailyReady && day == here;
        std::string classes = "meta-day";
        if (day == 6)
            classes += " meta-day-big";
        if (done)
            classes += " done";
        if (current)
            classes += " current";
        out.open("div", { { "class", classes } });
        out.element("span", { { "class", "meta-day-name" } }, "Day " + std::to_string(day + 1));
        // Reads dailyGifts at 0 to 6, so the table must have at least seven entries. The gift is
        // wrapped as a gem reward to get the same look as rewards on the season track.
        rewardHtml(out, Reward::gems(dailyGifts[day]), facts, pictures);
        out.close("div");
    }
    out.close("div");
    if (facts.dailyReady)
        mainButton(out, "take-daily", "Claim today's gift");
    else
        line(out, "Claimed today. Come back tomorrow!");
    link(out, "shop", "Spend gems in the shop");
}

// --- Season ----------------------------------------------------------------------------------------

void trackCell(Markup& out, std::optional<Reward> const& reward, int tier, Column column, bool reached,
    SeasonProgress const* progress, PanelFacts const& facts, PanelPictures& pictures)
{
    bool const premium = column == Column::Premium;
    std::string classes = premium ? "meta-cell premium" : "meta-cell";
    // A tier may have no reward in one column. The empty cell is still written, so that the row
    // keeps its four parts and a premium reward does not slide under the "Free" heading.
    if (!reward) {
        out.empty("div", { { "class", classes } });
        return;
    }
    // Claims are stored as tier indexes counted from 0, in a separate list for each column, so the
    // same tier can be claimed in one and open in the other.
    bool claimed = progress && contains(premium ? progress->prem : progress->free, tier);
    if (claimed)
        classes += " claimed";
    out.open("div", { { "class", classes } });
    rewardHtml(out, *reward, facts, pictures);
    // Coins stay on the device that claimed them: said where it shows, so that nobody takes them as lost.
    bool elsewhere = claimed && reward->kind == Reward::Kind::Coins && progress && claimedElsewhere(*progress, premium, tier);
    if (elsewhere) {
        out.element("span", { { "class", "meta-tick" }, { "role", "img" }, { "aria-label", "Claimed on another device" } }, "✓");
        out.element("span", { { "class", "meta-away" } }, "Claimed on another device");
    } else if (claimed) {
        out.element("span", { { "class", "meta-tick" }, { "role", "img" }, { "aria-label", "Claimed" } }, "✓");
    } else if (reached) {
        // The argument counts tiers from 0 and names the column, while the spoken name counts from
        // 1 as the row does. Index 4 in the premium column gives "4:p" and "Claim tier 5 Season
        // Pass reward". The claim action takes this string, so its form must change in both places
        // together.
        std::string argument = std::to_string(tier) + (premium ? ":p" : ":f");
        std::string name = "Claim tier " + std::to_string(tier + 1) + (premium ? " Season Pass reward" : " free reward");
        out.element("button", { { "type", "button" }, { "class", "meta-small" }, { "data-action", "claim" },
                                  { "data-arg", argument }, { "aria-label", name } }, "Claim");
    }
    out.close("div");
}

void seasonPage(Markup& out, PanelFacts const& facts, PanelPictures& pictures)
{
    // Everything below dereferences facts.season, so the page without a season has to end here.
    if (!facts.season) {
        head(out, "Seasons", facts);
        line(out, "No season is running right now.");
        return;
    }
    ActiveSeason const& season = *facts.season;
    SeasonProgress const* progress = progressOf(facts);
    std::int64_t const points = progress ? progress->pts : 0;

    head(out, season.season.name + " season", facts);
    out.open("div", { { "class", "meta-hero" } });
    picture(out, pictures, "meta-pic-", heroPictureSize, season.season.palette, season.season.motif, ItemStyle::Season);
    out.open("div", { { "class", "meta-hero-text" } });
    out.element("p", { { "class", "meta-tagline" } }, season.season.tagline);
    out.element("p", { { "class", "meta-note" } }, daysLeftText(season.daysLeft) + " · " + groupedCount(points) + " season points");
    // The id is drawn before the bar is written because it is needed twice: on the element and in
    // the variables that set its fill and colour afterwards.
    std::string barId = pictures.nextId("meta-fill-");
    out.open("div", { { "class", "meta-progress" }, { "aria-hidden", "true" } }).empty("i", { { "id", barId } }).close("div");
    // The last tier's points count as a full bar, which relies on the track being in rising order.
    // An empty track, or a last tier at 0 points, leaves the bar empty and avoids a division by
    // zero.
    std::int64_t const last = facts.track.empty() ? 0 : facts.track.back().pts;
    double const fraction = last > 0 ? std::min(1.0, static_cast<double>(points) / static_cast<double>(last)) : 0.0;
    // Adding 0.5 before the cast rounds to the nearest whole percent: 337 of 1000 points is 33.7,
    // then 34.2, and is set as "34%". Points beyond the last tier were capped at 1.0 above, so the
    // fill stops at "100%".
    pictures.variables.push_back({ barId, "--fill", std::to_string(static_cast<int>(fraction * 100 + 0.5)) + "%" });
    // An accent that is not a hex colour is left out, and no variable is set for it.
    if (isHexColour(season.season.palette.accent))
        pictures.variables.push_back({ barId, "--meta-accent", season.season.palette.accent });
    out.element("p", { { "class", "meta-note" } },
        "Play " + facts.title + " to earn points: finish games and levels, and claim your daily gift.");
    out.close("div");
    out.close("div");

    out.open("div", { { "class", "meta-tiers" } });
    out.open("div", { { "class", "meta-tier-head" } });
    // Two blank cells stand above the tier number and the points, so that the headings fall over
    // the reward columns.
    out.empty("span").empty("span");
    out.element("span", {}, "Free").element("span", {}, "Season Pass");
    out.close("div");
    for (std::size_t index = 0; index < facts.track.size(); ++index) {
        RewardTier const& tier = facts.track[index];
        int const tierIndex = static_cast<int>(index);
        // Reaching the threshold exactly is enough: 500 points reach a tier of 500. The same flag
        // marks the row and decides whether its unclaimed rewards get a button.
        bool const reached = points >= tier.pts;
        out.open("div", { { "class", reached ? "meta-tier reached" : "meta-tier" } });
        out.element("span", { { "class", "meta-tier-num" } }, std::to_string(index + 1));
        out.element("span", { { "class", "meta-tier-pts" } }, groupedCount(tier.pts) + " pts");
        trackCell(out, tier.free, tierIndex, Column::Free, reached, progress, facts, pictures);
        trackCell(out, tier.premium, tierIndex, Column::Premium, reached, progress, facts, pictures);
        out.close("div");
    }
    out.close("div");

    // Offered from two claimable rewards upwards; a single one is claimed with the button in its
    // own cell.
    if (facts.claimable.size() > 1)
        mainButton(out, "claim-all", "Claim all rewards");
    if (facts.nextEvent) {
        out.open("p", { { "class", "meta-line" } });
        out.text("Next event: ").element("b", {}, facts.nextEvent->season.name).text(" in " + dayCount(facts.nextEvent->inDays) + ".");
        out.close("p");
    }
    link(out, "shop", "Open the shop");
}

// --- Shop ------------------------------------------------------------------------------------------

bool inUse(CosmeticItem const& item, MetaRecord const& record)
{
    // Effects are not kept with the equipped looks. The record's fx field holds either an effect's
    // item id or one of the two modes of effectsTab, so at most one effect can be in use.
    if (item.slot == effectSlot)
        return record.fx == item.id;
    std::string const* id = record.equippedId(item.slot);
    return id && *id == item.id;
}

// Compares the season's id, not the key under which progress is stored. An item without a season
// gives false, as does every item while no season runs.
bool ofActiveSeason(CosmeticItem const& item, PanelFacts const& facts)
{
    return facts.season && item.season && *item.season == facts.season->season.id;
}

// The first matching case decides the card's one control: in use, ready to use, season reward, for
// sale. An item that fits none of them still gets its picture and name, but no button.
void itemCard(Markup& out, CosmeticItem const& item, PanelFacts const& facts, PanelPictures& pictures)
{
    bool const owned = facts.record.owns(item.id);
    bool const using_ = owned && inUse(item, facts.record);
    out.open("div", { { "class", using_ ? "meta-card using" : "meta-card" } });
    picture(out, pictures, "meta-pic-", cardPictureSize, item.palette, item.motif, item.style);
    out.element("b", { { "class", "meta-card-name" } }, item.name);
    if (!owned && item.note)
        out.element("small", { { "class", "meta-note" } }, *item.note);
    if (using_) {
        // Stopping works by slot, so the argument here is the slot's id, whereas equip and buy
        // pass the item's id.
        out.element("button", { { "type", "button" }, { "class", "meta-small using" }, { "data-action", "unequip" },
                                  { "data-arg", item.slot }, { "aria-label", "Using " + item.name + ": stop using it" } }, "Using");
    } else if (owned || item.freeToUse()) {
        out.element("button", { { "type", "button" }, { "class", "meta-small" }, { "data-action", "equip" },
                                  { "data-arg", item.id }, { "aria-label", "Use " + item.name } }, "Use");
    } else if ((item.style == ItemStyle::Season || item.style == ItemStyle::Night) && ofActiveSeason(item, facts)) {
        // This case has to come before the price. A look of the running season may already have a
        // gem price, but is shown as a reward while the season lasts; once the season is over the
        // case no longer matches and the same item gets its buy button.
        out.element("small", { { "class", "meta-note meta-reward-note" } }, "Season reward");
    } else if (item.gems) {
        // Formatted once for both the visible price and the spoken name, so that the two cannot
        // differ.
        std::string price = groupedCount(*item.gems);
        out.open("button", { { "type", "button" }, { "class", "meta-small meta-buy" }, { "data-action", "buy" },
                               { "data-arg", item.id }, { "aria-label", "Buy " + item.name + " for " + price + " gems" } });
        gemIcon(out);
        out.text(price);
        out.close("button");
    }
    out.close("div");
}

// Shows the catalogue's items that pass `keep`, in catalogue order. When none pass, an empty grid
// is still written, and a heading written before it stays.
template<typename Keep>
void grid(Markup& out, PanelFacts const& facts, PanelPictures& pictures, Keep keep)
{
    out.open("div", { { "class", "meta-grid" } });
    for (CosmeticItem const& item : facts.catalogue) {
        if (keep(item))
            itemCard(out, item, facts, pictures);
    }
    out.close("div");
}

void heading(Markup& out, std::string_view text) { out.element("h3", { { "class", "meta-heading" } }, text); }

void looksTab(Markup& out, PanelFacts const& facts, PanelPictures& pictures)
{
    for (SlotDef const& slot : facts.slots) {
        heading(out, slot.name);
        // Shop and supporter looks are listed whether owned or not. Looks of other styles, such as
        // season ones, join their slot here once the player owns them; until then they are left to
        // the Seasons tab.
        grid(out, facts, pictures, [&](CosmeticItem const& item) {
            return item.slot == slot.id
                && (item.style == ItemStyle::Shop || item.style == ItemStyle::Supporter || facts.record.owns(item.id));
        });
    }
    line(out, "Using a look replaces the one picked in the game. Tap \"Using\" to go back to it.");
}

// Splits looks that belong to a season into the running one and the rest; effects are left to
// their own tab. Without a running season the first part is dropped and the second takes the looks
// of all seasons, apart from deluxe ones.
void seasonsTab(Markup& out, PanelFacts const& facts, PanelPictures& pictures)
{
    if (facts.season) {
        heading(out, facts.season->season.name + " (now)");
        grid(out, facts, pictures, [&](CosmeticItem const& item) { return item.slot != effectSlot && ofActiveSeason(item, facts); });
    }
    heading(out, "From other seasons");
    line(out, "Missed a season? Its looks come to the shop for gems when it ends.");
    // Deluxe looks are left out here but not in the grid of the running season, so they leave this
    // tab when their season ends. Items that belong to no season do not appear at all.
    grid(out, facts, pictures, [&](CosmeticItem const& item) {
        return item.season && !ofActiveSeason(item, facts) && item.slot != effectSlot && item.style != ItemStyle::Deluxe;
    });
}

void effectsTab(Markup& out, PanelFacts const& facts, PanelPictures& pictures)
{
    // Besides the two modes this can be the id of a single effect. Then neither button below is
    // marked as chosen, and the effect's card shows "Using" instead, provided the player owns it.
    std::string const& mode = facts.record.fx;
    out.open("div", { { "class", "meta-switch" }, { "role", "group" }, { "aria-label", "Effect" } });
    for (auto [argument, label] : { std::pair { effectModeAuto, "This season" }, std::pair { effectModeOff, "Off" } }) {
        bool chosen = mode == argument;
        out.element("button", { { "type", "button" }, { "class", chosen ? "meta-choice chosen" : "meta-choice" },
                                  { "data-action", "fx" }, { "data-arg", argument }, { "aria-pressed", chosen ? "true" : "false" } },
            label);
    }
    out.close("div");
    line(out, "Effects fall gently over the game. Turn them off any time.");
    grid(out, facts, pictures, [&](CosmeticItem const& item) {
        if (item.slot != effectSlot)
            return false;
        // Golden effects of past and future seasons are Season Pass rewards that cannot be had now.
        return item.style != ItemStyle::Deluxe || ofActiveSeason(item, facts);
    });
}

void shopPage(Markup& out, PanelFacts const& facts, PanelPictures& pictures)
{
    head(out, "Shop", facts);
    // The first name of each pair goes out as the button's argument and comes back through
    // shopTabNamed, so a new tab needs an entry in both and a case in the switch below. The
    // argument for Seasons is "season", without the final s of its label.
    static constexpr std::pair<ShopTab, std::pair<char const*, char const*>> tabs[] = {
        { ShopTab::Looks, { "looks", "Looks" } },
        { ShopTab::Seasons, { "season", "Seasons" } },
        { ShopTab::Effects, { "fx", "Effects" } },
        { ShopTab::Key, { "key", "My key" } },
    };
    out.open("div", { { "class", "meta-tabs" } });
    for (auto const& [tab, names] : tabs) {
        bool chosen = tab == facts.shopTab;
        out.element("button", { { "type", "button" }, { "class", chosen ? "meta-choice chosen" : "meta-choice" },
                                  { "data-action", "tab" }, { "data-arg", names.first }, { chosen ? "aria-current" : "", "true" } },
            names.second);
    }
    out.close("div");
    switch (facts.shopTab) {
    case ShopTab::Looks: looksTab(out, facts, pictures); break;
    case ShopTab::Seasons: seasonsTab(out, facts, pictures); break;
    case ShopTab::Effects: effectsTab(out, facts, pictures); break;
    // This tab needs neither the catalogue nor any pictures; it is built from the key text alone.
    case ShopTab::Key: keyTabHtml(out, facts.shownKey); break;
    }
}

}

// Only 1 takes the singular: "1 day", but "0 days" and "3 days".
std::string dayCount(int days) { return std::to_string(days) + (days == 1 ? " day" : " days"); }

std::string groupedCount(std::int64_t value)
{
    // The magnitude as unsigned, which holds that of the lowest value too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // Works from the right, so that commas already placed do not shift the positions still to
    // come: "1234567" becomes "1234,567" at 4 and "1,234,567" at 1. Stopping at 0 keeps "123456"
    // from getting a leading comma. The position is signed because for "12" it starts at -1.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    // The sign is added after grouping, so it is not counted as a digit: -123456 gives "-123,456",
    // not "-,123,456".
    return value < 0 ? "-" + digits : digits;
}

// Matches the exact lower-case name; any other text gives no page, and the caller must handle
// that.
std::optional<PanelPage> panelPageNamed(std::string_view name)
{
    if (name == "daily")
        return PanelPage::Daily;
    if (name == "season")
        return PanelPage::Season;
    if (name == "shop")
        return PanelPage::Shop;
    return std::nullopt;
}

// The way back from the tab buttons' arguments in shopPage. Unknown text gives no tab instead of
// falling back to a default one.
std::optional<ShopTab> shopTabNamed(std::string_view name)
{
    if (name == "looks")
        return ShopTab::Looks;
    if (name == "season")
        return ShopTab::Seasons;
    if (name == "fx")
        return ShopTab::Effects;
    if (name == "key")
        return ShopTab::Key;
    return std::nullopt;
}

// Season counts as wide only while a season runs, when it has the table of tiers to show. Without
// one it is a single line of text and stays narrow, as the Daily page does.
bool pageIsWide(PanelPage page, PanelFacts const& facts)
{
    return page == PanelPage::Shop || (page == PanelPage::Season && facts.season);
}

// Adds to `pictures` and does not clear what is already there, so a caller that reuses the list
// must drop the old page's entries itself. The order of entries follows the order of elements in
// the markup.
std::string pageHtml(PanelPage page, PanelFacts const& facts, PanelPictures& pictures)
{
    Markup out;
    switch (page) {
    case PanelPage::Daily: dailyPage(out, facts, pictures); break;
    case PanelPage::Season: seasonPage(out, facts, pictures); break;
    case PanelPage::Shop: shopPage(out, facts, pictures); break;
    }
    return out.take();
}

void rewardHtml(Markup& out, Reward const& reward, PanelFacts const& facts, PanelPictures& pictures)
{
    switch (reward.kind) {
    case Reward::Kind::Gems:
        out.open("span", { { "class", "meta-reward" } });
        gemIcon(out);
        // Gem amounts are written without grouping, both here and in rewardedText, while coin
        // amounts get commas: 1500 coins show as "1,500".
        out.text(std::to_string(reward.amount)).element("span", { { "class", "visually-hidden" } }, " gems");
        out.close("span");
        return;
    case Reward::Kind::Coins:
        out.open("span", { { "class", "meta-reward" } });
        out.empty("i", { { "class", "meta-coin" }, { "aria-hidden", "true" } });
        out.text(groupedCount(reward.amount)).element("span", { { "class", "visually-hidden" } }, " " + (facts.coinName.empty() ? std::string("coins") : facts.coinName));
        out.close("span");
        return;
    case Reward::Kind::Item:
        // This declaration has no braces of its own, which works because it is in the last case. A
        // case added after it would not compile, as the jump would skip the initialisation.
        CosmeticItem const* item = findItem(facts.catalogue, reward.item);
        // An item id that the catalogue does not know writes nothing, so the day or track cell
        // around it stays without a picture or name.
        if (!item)
            return;
        out.open("span", { { "class", "meta-reward meta-reward-item" } });
        picture(out, pictures, "meta-pic-", rewardPictureSize, item->palette, item->motif, item->style);
        out.element("small", {}, item->name);
        out.close("span");
        return;
    }
}

std::string rewardedText(Reward const& reward, std::vector<CosmeticItem> const& catalogue, std::string const& coinName)
{
    switch (reward.kind) {
    case Reward::Kind::Gems: return "+" + std::to_string(reward.amount) + " gems";
    case Reward::Kind::Coins: return "+" + groupedCount(reward.amount) + " " + (coinName.empty() ? std::string("coins") : coinName);
    case Reward::Kind::Item: break;
    }
    // Unlike rewardHtml, this falls back to the bare id when the catalogue lacks the item, so the
    // player is still told that something was received.
    CosmeticItem const* item = findItem(catalogue, reward.item);
    return "New: " + (item ? item->name : reward.item);
}

std::string metaBarHtml(PanelFacts const& facts, int claimableCount, PanelPictures& pictures)
{
    Markup out;
    out.open("div", { { "class", "meta-menu" } });
    if (facts.season) {
        SeasonDef const& season = facts.season->season;
        // The bar's controls have fixed ids, not counted ones, so the same control can be found
        // again after the menu is rebuilt, for instance to give it the focus. This one is also the
        // target of the season's colours below.
        std::string const buttonId = "meta-bar-season";
        out.open("button", { { "type", "button" }, { "class", "meta-season-button" }, { "id", buttonId },
                               { "data-action", "meta-season" } });
        picture(out, pictures, "meta-bar-pic-", barPictureSize, season.palette, season.motif, ItemStyle::Season);
        out.open("span", { { "class", "meta-season-text" } });
        out.element("b", {}, season.name);
        out.element("small", {}, season.tagline + " · " + daysLeftText(facts.season->daysLeft));
        out.close("span");
        // The count comes from the caller. The badge shows the bare number, and the hidden text
        // after it, with its leading space, completes it for screen readers as "3 rewards to
        // claim".
        if (claimableCount > 0) {
            out.element("span", { { "class", "meta-badge" } }, std::to_string(claimableCount));
            out.element("span", { { "class", "visually-hidden" } }, claimableCount == 1 ? " reward to claim" : " rewards to claim");
        }
        out.close("button");
        // Colours from a server document reach the style sheet only as plain colours.
        if (isHexColour(season.palette.base) && isHexColour(season.palette.deep)) {
            // The two colours are set together or not at all: if either fails the check, neither
            // variable is listed and the button is not left with half of a season's palette.
            pictures.variables.push_back({ buttonId, "--meta-base", season.palette.base });
            pictures.variables.push_back({ buttonId, "--meta-deep", season.palette.deep });
        }
    }
    // This row does not depend on a season, so the daily gift, the shop and the gem count stay
    // within reach between seasons.
    out.open("div", { { "class", "meta-menu-row" } });
    out.open("button", { { "type", "button" }, { "class", facts.dailyReady ? "meta-menu-button ready" : "meta-menu-button" },
                           { "id", "meta-bar-daily" }, { "data-action", "meta-daily" } });
    out.empty("i", { { "class", "meta-gift-icon" }, { "aria-hidden", "true" } });
    out.text("Daily gift");
    // The dot is hidden from screen readers, so the text after it says the same in words.
    if (facts.dailyReady) {
        out.empty("i", { { "class", "meta-dot" }, { "aria-hidden", "true" } });
        out.element("span", { { "class", "visually-hidden" } }, " (ready)");
    }
    out.close("button");
    out.open("button", { { "type", "button" }, { "class", "meta-menu-button" }, { "id", "meta-bar-shop" }, { "data-action", "meta-shop" } });
    out.empty("i", { { "class", "meta-bag-icon" }, { "aria-hidden", "true" } });
    out.text("Shop");
    out.close("button");
    gemPill(out, facts, barGemsId);
    out.close("div");
    out.close("div");
    return out.take();
}

}
