#include "meta/panel/MetaPanel.h"

#include "game/core/DayKey.h"
#include "game/core/WholeNumber.h"
#include "game/ui/Markup.h"
#include "meta/cosmetics/EffectChoice.h"
#include "meta/panel/KeyTab.h"
#include "meta/pictures/MotifPictures.h"
#include "meta/sync/PlayerKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace lexorb {

namespace {

constexpr double maxPixelRatio = 2;
// Pictures of pages not visited yet are painted ahead, a few at a time between frames so that no frame
// waits long on them. They start once the first frames are out, and at three every 32 ms the pages
// a player opens first are ready well before the splash takes its first click at 1.3 s.
constexpr int paintAheadAfterMs = 300;
constexpr int paintAheadEveryMs = 32;
constexpr int paintAheadPerStep = 3;

// Drawn straight into its canvas: a copy from a tile drawn off screen costs more here than the
// drawing itself.
void drawPicture(DrawingContext& context, PanelPicture const& picture, double ratio)
{
    context.scale(ratio, ratio);
    drawSwatch(context, picture.size, picture.size, picture.palette, picture.motif, picture.style);
}
constexpr char metaBarPrefix[] = "meta-";

// Actions that pay, spend or change what is in use. The later clicks of a double click land on the
// page the first one rebuilt, on whatever control now lies under the pointer: they are not a choice.
bool changesRecord(std::string_view action)
{
    static constexpr std::array<std::string_view, 7> paying { "claim", "claim-all", "take-daily", "buy", "equip", "unequip", "fx" };
    return std::find(paying.begin(), paying.end(), action) != paying.end();
}

}

MetaPanel::MetaPanel(LiveMetaLayer& layer, PanelServices services)
    : m_layer(layer)
    , m_services(services)
    , m_toasts(services.surface, services.timers)
{
    UiSurface& surface = m_services.surface;
    surface.setHtml(layerId, "");
    surface.setClass(layerId, "hidden", ClassState::On);
    surface.onPress(layerId, [this](UiPress const& press) { onClick(press); });
    if (m_services.end) {
        auto facts = [this] {
            return EndFacts { m_layer.options().game, m_layer.options().title, dayKeyOf(m_layer.clock().now()) };
        };
        m_end = std::make_unique<EndOfGame>(surface, *m_services.end, facts, [this](std::string const& text) { toast(text); });
    }
    if (m_services.canvases)
        m_services.timers.after(paintAheadAfterMs, m_guard.bind([this] { paintAhead(); }));
}

double MetaPanel::pictureRatio() const
{
    double ratio = m_services.canvases ? m_services.canvases->devicePixelRatio() : 1;
    return ratio > 0 ? std::min(ratio, maxPixelRatio) : 1;
}

void MetaPanel::paintAhead()
{
    ElementCanvases* canvases = m_services.canvases;
    if (!canvases || !m_layer.store())
        return;
    if (!m_aheadListed) {
        // The pages in the order a player is likeliest to open them: the Shop (on its Looks tab),
        // the Season, then the Shop's other tabs. Their markup is built and thrown away; only the
        // pictures it names are kept.
        m_aheadListed = true;
        PanelFacts shown = facts();
        auto list = [&](PanelPage page, ShopTab tab) {
            PanelPictures named;
            shown.shopTab = tab;
            (void)pageHtml(page, shown, named);
            // A page showing one picture twice (a season's scenery and letter set) needs two canvases.
            std::map<std::string, int> shownSoFar;
            for (PanelPicture& picture : named.pictures) {
                int copies = ++shownSoFar[swatchKey(picture, picture.size)];
                m_ahead.push_back({ std::move(picture), copies });
            }
        };
        list(PanelPage::Shop, ShopTab::Looks);
        list(PanelPage::Season, ShopTab::Looks);
        list(PanelPage::Shop, ShopTab::Seasons);
        list(PanelPage::Shop, ShopTab::Effects);
        m_aheadNext = 0;
    }
    double ratio = pictureRatio();
    // A picture kept already (painted by a visit, or shown twice) is passed over.
    for (int painted = 0; painted < paintAheadPerStep && m_aheadNext < m_ahead.size(); ++m_aheadNext) {
        auto const& [picture, copies] = m_ahead[m_aheadNext];
        int side = static_cast<int>(std::lround(picture.size * ratio));
        if (DrawingContext* context = canvases->spareCanvas(swatchKey(picture, side), side, side, copies)) {
            drawPicture(*context, picture, ratio);
            ++painted;
        }
    }
    if (m_aheadNext < m_ahead.size())
        m_services.timers.after(paintAheadEveryMs, m_guard.bind([this] { paintAhead(); }));
    else
        m_ahead.clear();
}

PanelFacts MetaPanel::facts()
{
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
    if (press.disabled)
        return true;
    auto page = panelPageNamed(std::string_view(press.action).substr(std::size(metaBarPrefix) - 1));
    if (!page || !m_layer.store())
        return true;
    bool const fromHidden = !isOpen();
    open(*page);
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
    m_panelPictures.setIdMark(m_pageIdMark);
    std::string html = layerHtml(*m_page);
    m_panelPictures.setIdMark(std::max(latest, m_panelPictures.idMark()));
    m_services.surface.patchHtml(layerId, html, boxId);
    paint();
}

std::string MetaPanel::layerHtml(PanelPage page)
{
    PanelFacts const state = facts();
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
    static constexpr std::array<std::pair<std::string_view, Action>, 15> table { {
        { "season", Action::Season }, { "shop", Action::Shop }, { "daily", Action::Daily }, { "close", Action::Close },
        { "claim", Action::Claim }, { "claim-all", Action::ClaimAll }, { "take-daily", Action::TakeDaily },
        { "tab", Action::Tab }, { "buy", Action::Buy }, { "equip", Action::Equip }, { "unequip", Action::Unequip },
        { "fx", Action::Fx }, { "makekey", Action::MakeKey }, { "copykey", Action::CopyKey }, { "usekey", Action::UseKey },
    } };
    if (press.disabled || !m_layer.store())
        return;
    if (press.clickCount > 1 && changesRecord(press.action))
        return;
    auto found = std::find_if(table.begin(), table.end(), [&](auto const& entry) { return entry.first == press.action; });
    if (found == table.end())
        return;
    switch (found->second) {
    case Action::Season: open(PanelPage::Season); break;
    case Action::Shop: open(PanelPage::Shop); break;
    case Action::Daily: open(PanelPage::Daily); break;
    case Action::Close: close(); break;
    case Action::Claim: claim(press.argument); break;
    case Action::ClaimAll: claimAll(); break;
    case Action::TakeDaily: takeDaily(); break;
    case Action::Tab:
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
    auto tier = colon == std::string::npos ? std::nullopt : wholeNumber(std::string_view(argument).substr(0, colon));
    std::string column = colon == std::string::npos ? "" : argument.substr(colon + 1);
    if (m_layer.season() && tier && (column == "f" || column == "p")) {
        auto reward = m_layer.store()->claim(m_layer.season()->key, m_layer.track(), *tier, column == "p" ? Column::Premium : Column::Free);
        if (reward)
            rewarded(*reward);
    }
    open(PanelPage::Season);
}

void MetaPanel::claimAll()
{
    if (m_layer.season()) {
        // A copy of the season's key and track: paying an item may not change them, but nothing here
        // should depend on that.
        std::string const key = m_layer.season()->key;
        auto const track = m_layer.track();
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
    if (auto gift = m_layer.store()->claimDaily(m_layer.clock().now())) {
        rewarded(*gift);
        if (m_layer.season())
            m_layer.points(5);
    }
    open(PanelPage::Daily);
}

void MetaPanel::buy(std::string const& itemId)
{
    CosmeticItem const* found = m_layer.item(itemId);
    MetaStore& store = *m_layer.store();
    // An item already owned is never paid for again (the second press of a double click included).
    if (found && !store.owns(found->id)) {
        CosmeticItem const item = *found;
        if (item.gems && store.spend(*item.gems)) {
            store.give(Reward::ofItem(item.id));
            toast(item.name + " is yours!");
            m_layer.equip(item);
        } else {
            toast("Not enough gems yet. Claim your daily gift and season rewards.");
        }
    }
    reopen();
}

void MetaPanel::equip(std::string const& itemId)
{
    CosmeticItem const* item = m_layer.item(itemId);
    // Using an item adds it to the inventory; only free items may get there without being paid for.
    if (item && (m_layer.store()->owns(item->id) || item->freeToUse()))
        m_layer.equip(*item);
    reopen();
}

void MetaPanel::unequip(std::string const& slot)
{
    auto const& slots = m_layer.options().slots;
    bool known = slot == effectSlot || std::any_of(slots.begin(), slots.end(), [&](SlotDef const& def) { return def.id == slot; });
    if (known)
        m_layer.unequip(slot);
    reopen();
}

void MetaPanel::setEffectMode(std::string const& mode)
{
    if (mode == effectModeAuto || mode == effectModeOff) {
        m_layer.store()->record().fx = mode;
        m_layer.store()->save();
        m_layer.applyFx();
    }
    reopen();
}

std::string MetaPanel::shownKey()
{
    std::string id = m_layer.identity().playerId();
    return id.empty() ? std::string {} : displayKey(id);
}

void MetaPanel::makeKey()
{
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
    m_services.clipboard->writeText(key, m_guard.bind([this](Result<Ok> copied) {
        if (copied)
            toast("Key copied. Keep it somewhere safe.");
        else
            selectKey();
    }));
}

void MetaPanel::selectKey()
{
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
    if (m_layer.identity().keyOn() && *id == m_layer.identity().playerId()) {
        toast("That is already this device's key.");
        return;
    }
    toast("Checking your key…");
    m_layer.sync({ .join = *id, .keepalive = KeepAlive::No }, [this](SyncResult result) {
        switch (result) {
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

std::string MetaPanel::swatchKey(PanelPicture const& picture, int side)
{
    Palette const& palette = picture.palette;
    return std::to_string(side) + " " + std::string(itemStyleName(picture.style)) + " " + picture.motif + " " + palette.base + " "
        + palette.deep + " " + palette.light + " " + palette.accent;
}

void MetaPanel::paint()
{
    if (m_end && m_layer.store())
        m_end->addEnd();
    ElementCanvases* canvases = m_services.canvases;
    double const ratio = pictureRatio();
    for (PanelPictures* pictures : { &m_panelPictures, &m_barPictures }) {
        for (PanelVariable const& variable : pictures->variables)
            m_services.surface.setVariable(variable.id, variable.name, variable.value);
        pictures->variables.clear();
        if (!canvases)
            continue;
        // A picture whose canvas is not in the page yet waits for the next paint.
        std::erase_if(pictures->pictures, [&](PanelPicture const& picture) {
            int side = static_cast<int>(std::lround(picture.size * ratio));
            std::string key = swatchKey(picture, side);
            if (canvases->reuse(picture.id, key))
                return true;
            DrawingContext* context = canvases->canvas(picture.id, side, side);
            if (!context)
                return false;
            drawPicture(*context, picture, ratio);
            canvases->keep(picture.id, key);
            return true;
        });
    }
}

}
