// MetaPanel: the meta layer's modal panel (Daily gift, Season, Shop), the meta bar it adds to the
// host's menu, and its toasts and notice, on the UiSurface. Pages are rebuilt whole from the layer's
// state after every action, and patched in place when a sync brings newer state; every press comes
// through one action table. The rules are the layer's and the Shop's; pictures are PanelPainter's.
#pragma once

#include "base/LifetimeGuard.h"
#include "meta/LiveMetaLayer.h"
#include "meta/MetaPanelView.h"
#include "meta/Shop.h"
#include "meta/challenge/EndOfGame.h"
#include "meta/panel/MetaToasts.h"
#include "meta/panel/PanelPages.h"
#include "meta/panel/PanelPainter.h"
#include "meta/panel/PanelPictures.h"
#include "platform/Clipboard.h"
#include "platform/ElementCanvases.h"
#include "platform/Timers.h"
#include "platform/UiSurface.h"

#include <memory>
#include <vector>
#include <optional>
#include <string>

namespace lexorb {

// What the panel is drawn with; all must outlive it. Without canvases the pictures stay blank.
struct PanelServices {
    UiSurface& surface;
    Timers& timers;
    ElementCanvases* canvases { nullptr };
    // The ways out of the page that the results screens' challenge and more-games row use; without
    // them the results screens get neither.
    EndPlatform const* end { nullptr };
    // Where "Copy key" puts the key; without one, or when it refuses, the key is selected on screen
    // for the player to copy.
    Clipboard* clipboard { nullptr };
    // The page's one stack of toasts, which the game's share; without it the panel keeps its own.
    Toasts* toasts { nullptr };
};

class MetaPanel final : public MetaPanelView {
public:
    // The page's layer that holds the panel (backdrop and box), above the game's screens.
    static constexpr char layerId[] = "meta-panel";
    static constexpr char boxId[] = "meta-box";

    // Leaves the layer hidden and empty, and listens to its presses. `layer` must outlive the panel.
    MetaPanel(LiveMetaLayer& layer, PanelServices);

    // MetaPanelView
    std::string menuHtml() override;
    void autoDaily() override;
    void toast(std::string const& text) override { m_toasts.show(text); }
    void notice(std::string const& text) override { m_toasts.notice(text); }
    void clearNotice() override { m_toasts.clearNotice(); }
    bool press(UiPress const&) override;
    void paint() override;
    bool isOpen() const override { return m_page.has_value(); }
    void rebuild() override;
    void showGems(std::int64_t gems) override;
    KeyOutcome key(std::string_view name) override;

    // Shows the page, built from the current state; remembered as `tab`.
    void open(PanelPage);
    // Hides the panel, drops its content, gives the focus back and calls the host's onClose.
    void close();
    // The action dispatcher of every press on the panel.
    void onClick(UiPress const&);
    // The toast of a reward just paid.
    void rewarded(Reward const&);

    std::optional<PanelPage> page() const { return m_page; }
    PanelPage tab() const { return m_tab; }
    ShopTab shopTab() const { return m_shopTab; }
    MetaToasts const& toasts() const { return m_toasts; }
    EndOfGame* endOfGame() { return m_end.get(); }

private:
    PanelFacts facts();
    void claim(std::string const& argument);
    void claimAll();
    void takeDaily();
    void buy(std::string const& itemId);
    void equip(std::string const& itemId);
    void unequip(std::string const& slot);
    void setEffectMode(std::string const& mode);
    // The My key tab's actions.
    void makeKey();
    void copyKey();
    void selectKey();
    void useKey();
    // displayKey of this device's player id; empty when there is none.
    std::string shownKey();
    // Builds the current page again (after an action), or the tab when the panel was closed.
    void reopen();
    // The layer's markup for `page` from the current state; lists the pictures to paint.
    std::string layerHtml(PanelPage);
    // The pictures of the pages a player is likeliest to open first, for painting ahead.
    std::optional<std::vector<std::vector<PanelPicture>>> picturesAhead();

    LiveMetaLayer& m_layer;
    Shop m_shop { m_layer };
    PanelServices m_services;
    MetaToasts m_toasts;
    std::optional<PanelPage> m_page;       // none while hidden
    PanelPage m_tab { PanelPage::Season };
    ShopTab m_shopTab { ShopTab::Looks };
    PanelPictures m_panelPictures;
    int m_pageIdMark { 0 };   // the id counter where the page on show began
    PanelPictures m_barPictures;
    PanelPainter m_painter { m_services.surface, m_services.timers, m_services.canvases };
    // The meta bar's control that opened the panel from the keyboard; it takes the focus back after
    // the host has rebuilt its menu.
    std::string m_returnFocusTo;
    std::unique_ptr<EndOfGame> m_end;
    // Timers are never cancelled: the panel's callbacks check that it still lives.
    LifetimeGuard m_guard;
};

}
