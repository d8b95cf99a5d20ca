/*
 * Runs the panel that shows the season, shop and daily pages. A press on the menu bar arrives
 * through press, one inside the panel through onClick, and both can lead to a page that layerHtml
 * builds from fresh facts and that then goes onto the surface. Actions that pay or change
 * something do so first and build the page afterwards, so the new markup shows the outcome. The
 * page on show, the shop tab and the pictures named by the latest markup are kept between calls;
 * pictures are painted only after their markup is on the surface. No page opens until the layer
 * has a store.
 */
#include "meta/panel/MetaPanel.h"

#include "base/WholeNumber.h"
#include "common/DayKey.h"
#include "common/Markup.h"
#include "meta/panel/KeyTab.h"
#include "meta/sync/PlayerKey.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lexorb {

namespace {

constexpr char metaBarPrefix[] = "meta-";

enum class Action { Season, Shop, Daily, Close, Claim, ClaimAll, TakeDaily, Tab, Buy, Equip, Unequip, Fx, MakeKey, CopyKey, UseKey };

// Actions that pay, spend or change what is in use take the first click only. The later clicks of a
// double click land on the page the first one rebuilt, on whatever control now lies under the
// pointer: they are not a choice.
enum class ChangesRecord { No, Yes };

struct ActionEntry {
    std::string_view name;   // the control's data-action
    Action action;
    ChangesRecord changesRecord;
};

// The length must equal the number of rows. A spare slot would compile as a nameless entry that
// stands for Action::Season, the first enumerator.
constexpr std::array<ActionEntry, 15> actionTable { {
    { "season", Action::Season, ChangesRecord::No },
    { "shop", Action::Shop, ChangesRecord::No },
    { "daily", Action::Daily, ChangesRecord::No },
    { "close", Action::Close, ChangesRecord::No },
    { "claim", Action::Claim, ChangesRecord::Yes },
    { "claim-all", Action::ClaimAll, ChangesRecord::Yes },
    { "take-daily", Action::TakeDaily, ChangesRecord::Yes },
    { "tab", Action::Tab, ChangesRecord::No },
    { "buy", Action::Buy, ChangesRecord::Yes },
    { "equip", Action::Equip, ChangesRecord::Yes },
    { "unequip", Action::Unequip, ChangesRecord::Yes },
    { "fx", Action::Fx, ChangesRecord::Yes },
    { "makekey", Action::MakeKey, ChangesRecord::No },
    { "copykey", Action::CopyKey, ChangesRecord::No },
    { "usekey", Action::UseKey, ChangesRecord::No },
} };

}

MetaPanel::MetaPanel(LiveMetaLayer& layer, PanelServices services)
    : m_layer(layer)
    , m_services(services)
    , m_toasts(services.surface, services.timers, services.toasts)
{
    UiSurface& surface = m_services.surface;
    surface.setHtml(layerId, "");
    surface.setClass(layerId, "hidden", ClassState::On);
    surface.onPress(layerId, [this](UiPress const& press) { onClick(press); });
    if (m_services.end) {
        auto facts = [this] {
            // Worked out at each call, so a game that runs past midnight gets the new day's key.
            return EndFacts { m_layer.options().game, m_layer.options().title, dayKeyOf(m_layer.clock().now()) };
        };
        m_end = std::make_unique<EndOfGame>(surface, *m_services.end, facts, [this](std::string const& text) { toast(text); });
    }
    m_painter.paintAheadLater([this] { return picturesAhead(); });
}

std::optional<std::vector<std::vector<PanelPicture>>> MetaPanel::picturesAhead()
{
    if (!m_layer.store())
        return std::nullopt;
    // The pages in the order a player is likeliest to open them: the Shop (on its Looks tab), the
    // Season, then the Shop's other tabs. Their markup is built and thrown away; only the pictures it
    // names are kept.
    PanelFacts shown = facts();
    std::vector<std::vector<PanelPicture>> pages;
    for (auto [page, tab] : { std::pair { PanelPage::Shop, ShopTab::Looks }, std::pair { PanelPage::Season, ShopTab::Looks },
             std::pair { PanelPage::Shop, ShopTab::Seasons }, std::pair { PanelPage::Shop, ShopTab::Effects } }) {
        // A local collection, so the names gathered here never mix with m_panelPictures, which
        // belongs to the page on show.
        PanelPictures named;
        shown.shopTab = tab;
        (void)pageHtml(page, shown, named);
        pages.push_back(std::move(named.pictures));
    }
    return pages;
}

PanelFacts MetaPanel::facts()
{
    // The store is not checked here: callers must do so or, as rebuild does, rely on an open
    // panel, since open does nothing without a store.
    MetaStore& store = *m_layer.store();
    Moment const now = m_layer.clock().now();
    return PanelFacts {
        .record = store.record(),
        .season = m_layer.season(),
        .track = m_layer.track(),
        .catalogue = m_layer.catalogue(),
        .slots = m_layer.options().slots,
        .title = m_layer.options().title,
        .coinName = m_layer.options().coinName,
        .dailyReady = store.dailyReady(now),
        .nextEvent = m_layer.season() ? nextEvent(m_layer.seasons(), now) : std::nullopt,
        .claimable = m_layer.claimable(),
        .shopTab = m_shopTab,
        .shownKey = m_layer.identity().keyOn() ? shownKey() : std::string {},
    };
}

std::string MetaPanel::menuHtml()
{
    if (!m_layer.store())
        return {};
    m_barPictures.clear();
    PanelFacts const state = facts();
    return metaBarHtml(state, static_cast<int>(state.claimable.size()), m_barPictures);
}

void MetaPanel::autoDaily()
{
    if (m_layer.debugMode() || !m_layer.store() || isOpen())
        return;
    if (m_layer.store()->dailyReady(m_layer.clock().now()))
        open(PanelPage::Daily);
}

bool MetaPanel::press(UiPress const& press)
{
    if (m_end && m_end->press(press))
        return true;
    if (!press.action.starts_with(metaBarPrefix))
        return false;
    // From here on a press with the bar's prefix counts as handled, even when it is disabled or
    // names no page.
    if (press.disabled)
        return true;
    // std::size counts the closing NUL, so the prefix is 6 - 1 = 5 characters long and "meta-shop"
    // leaves "shop".
    auto page = panelPageNamed(std::string_view(press.action).substr(std::size(metaBarPrefix) - 1));
    if (!page || !m_layer.store())
        return true;
    bool const fromHidden = !isOpen();
    open(*page);
    // Set after open, which clears the focus target when the panel was hidden. Browsers give a
    // click count of 0 to a click made from the keyboard, so only then does close put the focus
    // back on the bar.
    if (fromHidden && press.clickCount == 0)
        m_returnFocusTo = "meta-bar-" + press.action.substr(std::size(metaBarPrefix) - 1);
    return true;
}

KeyOutcome MetaPanel::key(std::string_view name)
{
    if (!isOpen())
        return KeyOutcome::Default;
    if (name == "Escape") {
        close();
        return KeyOutcome::Suppressed;
    }
    return KeyOutcome::Default;
}

void MetaPanel::open(PanelPage page)
{
    if (!m_layer.store())
        return;
    UiSurface& surface = m_services.surface;
    bool const fromHidden = !isOpen();
    m_page = page;
    m_tab = page;

    // Remembered before the markup is built, so that rebuild can start from the same mark.
    m_pageIdMark = m_panelPictures.idMark();
    surface.setHtml(layerId, layerHtml(page));
    surface.setClass(layerId, "hidden", ClassState::Off);
    if (fromHidden) {
        m_returnFocusTo.clear();
        surface.trapFocus(layerId);
    }
    // The rebuilt page replaced the control that had the focus: the box takes it, and Tab goes on
    // from there.
    surface.focus(boxId);
    paint();
}

void MetaPanel::close()
{
    if (!isOpen())
        return;
    UiSurface& surface = m_services.surface;
    // With m_page emptied first, onClose below already finds the panel closed, and a later paint
    // has no panel pictures left to draw.
    m_page.reset();
    m_panelPictures.clear();
    surface.setClass(layerId, "hidden", ClassState::On);
    surface.setHtml(layerId, "");
    surface.releaseFocus(layerId);
    if (m_layer.options().onClose)
        m_layer.options().onClose();
    if (!m_returnFocusTo.empty())
        surface.focus(m_returnFocusTo);
    m_returnFocusTo.clear();
}

void MetaPanel::reopen()
{
    if (isOpen())
        open(*m_page);
}

void MetaPanel::rebuild()
{
    if (!isOpen())
        return;
    // The same page from newer state (a sync answer): patched into place, so that the player's focus,
    // a key being typed, the scroll and the painted pictures all stay where they are.
    int const latest = m_panelPictures.idMark();
    // Building from the mark the page began with gives the same pictures the same ids, so the
    // patch can match them. Afterwards the higher mark is kept: if the page ran from 10 to 14 and
    // the new markup ends at 13, the mark goes back to 14, and no id already handed out is used
    // again.
    m_panelPictures.setIdMark(m_pageIdMark);
    std::string html = layerHtml(*m_page);
    m_panelPictures.setIdMark(std::max(latest, m_panelPictures.idMark()));
    m_services.surface.patchHtml(layerId, html, boxId);
    paint();
}

void MetaPanel::showGems(std::int64_t gems)
{
    std::string shown = groupedCount(gems);
    m_services.surface.setText(barGemsId, shown);
    m_services.surface.setText(panelGemsId, shown);
}

std::string MetaPanel::layerHtml(PanelPage page)
{
    PanelFacts const state = facts();
    // The list must match this markup alone, or paint would also look for pictures of the page
    // before.
    m_panelPictures.clear();
    std::string content = pageHtml(page, state, m_panelPictures);
    Markup out;
    // The backdrop closes the panel; the box's empty action keeps presses inside it from reaching it.
    out.open("div", { { "class", "meta-backdrop" }, { "data-action", "close" } });
    out.open("div", { { "class", pageIsWide(page, state) ? "meta-box wide" : "meta-box" }, { "id", boxId }, { "role", "dialog" },
                        { "aria-modal", "true" }, { "aria-labelledby", "meta-title" }, { "tabindex", "-1" }, { "data-action", "" } });
    out.raw(content);
    out.close("div");
    out.close("div");
    return out.take();
}

void MetaPanel::onClick(UiPress const& press)
{
    if (press.disabled || !m_layer.store())
        return;
    auto found = std::find_if(actionTable.begin(), actionTable.end(), [&](ActionEntry const& entry) { return entry.name == press.action; });
    if (found == actionTable.end())
        return;
    // A count of 0, from the keyboard, passes as a first click does. The second click of a double
    // click on "buy" is dropped; on "tab" it goes through.
    if (press.clickCount > 1 && found->changesRecord == ChangesRecord::Yes)
        return;
    switch (found->action) {
    case Action::Season: open(PanelPage::Season); break;
    case Action::Shop: open(PanelPage::Shop); break;
    case Action::Daily: open(PanelPage::Daily); break;
    case Action::Close: close(); break;
    case Action::Claim: claim(press.argument); break;
    case Action::ClaimAll: claimAll(); break;
    case Action::TakeDaily: takeDaily(); break;
    case Action::Tab:
        // An unknown tab name keeps the current tab; the Shop opens either way.
        if (auto tab = shopTabNamed(press.argument))
            m_shopTab = *tab;
        open(PanelPage::Shop);
        break;
    case Action::Buy: buy(press.argument); break;
    case Action::Equip: equip(press.argument); break;
    case Action::Unequip: unequip(press.argument); break;
    case Action::Fx: setEffectMode(press.argument); break;
    case Action::MakeKey: makeKey(); break;
    case Action::CopyKey: copyKey(); break;
    case Action::UseKey: useKey(); break;
    }
}

void MetaPanel::rewarded(Reward const& reward)
{
    toast(rewardedText(reward, m_layer.catalogue(), m_layer.options().coinName));
}

void MetaPanel::claim(std::string const& argument)
{
    // "<tier index>:f" or "<tier index>:p".
    auto colon = argument.find(':');
    // Without a colon there is no tier, so nothing is paid. "3:p" gives tier 3 in the premium
    // column; "3:x" fails the column test below.
    auto tier = colon == std::string::npos ? std::nullopt : wholeNumber(std::string_view(argument).substr(0, colon));
    std::string column = colon == std::string::npos ? "" : argument.substr(colon + 1);
    if (m_layer.season() && tier && (column == "f" || column == "p")) {
        auto reward = m_layer.store()->claim(m_layer.season()->key, m_layer.track(), *tier, column == "p" ? Column::Premium : Column::Free);
        if (reward)
            rewarded(*reward);
    }
    // Reached when nothing was paid too, so a claim made from an outdated page replaces that page
    // with the current state.
    open(PanelPage::Season);
}

void MetaPanel::claimAll()
{
    if (m_layer.season()) {
        // A copy of the season's key and track: paying an item may not change them, but nothing here
        // should depend on that.
        std::string const key = m_layer.season()->key;
        auto const track = m_layer.track();
        // Listed before the first payment, since claims change what is still claimable. One toast
        // then stands for the whole list instead of one per reward.
        auto const waiting = m_layer.claimable();
        for (ClaimableReward const& entry : waiting)
            m_layer.store()->claim(key, track, entry.tier, entry.column);
        if (!waiting.empty())
            toast("All rewards claimed!");
    }
    open(PanelPage::Season);
}

void MetaPanel::takeDaily()
{
    (void)m_layer.takeDailyGift([this](Reward const& gift) { rewarded(gift); });
    open(PanelPage::Daily);
}

void MetaPanel::buy(std::string const& itemId)
{
    CosmeticItem const* item = m_layer.item(itemId);
    std::string const name = item ? item->name : std::string {};   // the catalogue may be rebuilt by the purchase
    switch (m_shop.buy(itemId)) {
    case ShopResult::Bought: toast(name + " is yours!"); break;
    // An item that is not sold is, to the player, one not affordable yet.
    case ShopResult::NotEnoughGems:
    case ShopResult::NotForSale: toast("Not enough gems yet. Claim your daily gift and season rewards."); break;
    default: break;
    }
    reopen();
}

void MetaPanel::equip(std::string const& itemId)
{
    (void)m_shop.equip(itemId);
    reopen();
}

void MetaPanel::unequip(std::string const& slot)
{
    (void)m_shop.unequip(slot);
    reopen();
}

void MetaPanel::setEffectMode(std::string const& mode)
{
    (void)m_shop.chooseEffectMode(mode);
    reopen();
}

std::string MetaPanel::shownKey()
{
    std::string id = m_layer.identity().playerId();
    return id.empty() ? std::string {} : displayKey(id);
}

void MetaPanel::makeKey()
{
    // Must come before open: facts leaves the shown key empty while the key is off, and the tab
    // would still offer one. The page is built at once, without waiting for the exchange to
    // answer.
    m_layer.identity().setKeyOn();
    open(PanelPage::Shop);
    m_layer.sync({}, [this](SyncResult) {
        // Shown again with what the exchange brought, unless the player has closed the panel since.
        if (isOpen())
            open(PanelPage::Shop);
    });
}

void MetaPanel::copyKey()
{
    std::string key = m_layer.identity().keyOn() ? shownKey() : std::string {};
    if (key.empty())
        return;
    if (!m_services.clipboard) {
        selectKey();
        return;
    }
    // Success is told only once the write has answered. Without a clipboard, or when the write
    // fails, the key is selected instead so that the player can copy it by hand.
    m_services.clipboard->writeText(key, m_guard.bind([this](Result<Ok> copied) {
        if (copied)
            toast("Key copied. Keep it somewhere safe.");
        else
            selectKey();
    }));
}

void MetaPanel::selectKey()
{
    // A clipboard answer can arrive after the player has moved on, so the text is selected only if
    // the key is still on show: the Shop open, its key tab chosen, the key on, and the element
    // present with a rectangle.
    bool keyShown = m_page == PanelPage::Shop && m_shopTab == ShopTab::Key && m_layer.identity().keyOn();
    if (!keyShown || !m_services.surface.rect(keyTextId))
        return;
    m_services.surface.selectText(keyTextId);
    toast("Key selected: copy it with your device.");
}

void MetaPanel::useKey()
{
    auto id = normaliseKey(m_services.surface.fieldValue(keyFieldId));
    if (!id) {
        toast("That does not look like a tarnel key. It starts with TAR-.");
        return;
    }
    // A switched-off key does not count as this device's own, so joining with the same id goes on
    // to the exchange.
    if (m_layer.identity().keyOn() && *id == m_layer.identity().playerId()) {
        toast("That is already this device's key.");
        return;
    }
    toast("Checking your key…");
    m_layer.sync({ .join = *id, .keepalive = KeepAlive::No }, [this](SyncResult result) {
        switch (result) {
        // Neither failure opens the page again here, so the typed key stays in the field for
        // another try.
        case SyncResult::Unknown: toast("That key was not found. Check it and try again."); break;
        case SyncResult::Offline: toast("No connection right now. Try again in a moment."); break;
        case SyncResult::Ok:
            toast("Welcome back! Your things from that key are here.");
            m_shopTab = ShopTab::Key;
            open(PanelPage::Shop);
            break;
        }
    });
}

// Needs the panel's markup already on the surface, which is why open and rebuild call it last. The
// bar's pictures are painted here too, because menuHtml only hands out markup.
void MetaPanel::paint()
{
    if (m_end && m_layer.store())
        m_end->addEnd();
    m_painter.paint(m_panelPictures);
    m_painter.paint(m_barPictures);
}

}
