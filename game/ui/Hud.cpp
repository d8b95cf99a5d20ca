#include "game/ui/Hud.h"

#include "common/UiParts.h"
#include "game/core/Economy.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lexorb {

namespace {

constexpr char gridAreaId[] = "hud-grid-area";
constexpr char wheelAreaId[] = "hud-wheel-area";

// `name` is what assistive technology announces; it begins with the button's visible text, so that a
// voice command naming what is seen finds the button.
void toolButton(Markup& out, std::string_view id, std::string_view action, std::string_view name)
{
    // Leaves the button open: the caller adds the icon and label and must then close it, or what
    // follows would land inside the button.
    out.open("button", { { "type", "button" }, { "class", "tool" }, { "id", id }, { "data-action", action }, { "aria-label", name } });
}

// "W 50 coins, show a word": what the button shows, then what it does.
std::string priceName(std::string_view icon, std::string_view what, int price)
{
    return std::string(icon) + (icon.empty() ? "" : " ") + std::to_string(price) + " coins, " + std::string(what);
}

void priceLabel(Markup& out, int price)
{
    out.open("span", { { "class", "label" } })
        .empty("i", { { "class", "coin small" }, { "aria-hidden", "true" } })
        .text(std::to_string(price))
        .close("span");
}

std::string hudMarkup()
{
    Markup out;
    // One landmark holds the whole HUD, so that nothing of it lies outside the page's regions.
    out.open("section", { { "aria-label", "Puzzle" } });
    out.open("div", { { "class", "hud-top" } });
    out.open("button", { { "type", "button" }, { "class", "pause-button" }, { "data-action", "pause" }, { "aria-label", "Pause" } })
        .empty("i").empty("i").empty("i")
        .close("button");
    out.open("div", { { "class", "hud-title" } })
        .empty("div", { { "class", "hud-name" }, { "id", "hud-title" } })
        .empty("div", { { "class", "hud-sub" }, { "id", "hud-subtitle" } })
        .close("div");
    // The count alone would be read as a bare number.
    out.open("div", { { "class", "coin-pill hud-coins" } })
        .empty("i", { { "class", "coin" }, { "aria-hidden", "true" } })
        .element("span", { { "id", "hud-coins" } }, "0")
        .element("span", { { "class", "visually-hidden" } }, " coins")
        .close("div");
    out.close("div");
    out.empty("section", { { "class", "visually-hidden" }, { "id", Hud::boardTextId }, { "aria-label", "Board" } });

    out.open("div", { { "class", "tools left" } });
    // The jar's count changes as it fills, so its name comes from its content: the visible count,
    // then a hidden tail ("3/10 bonus jar").
    out.open("button", { { "type", "button" }, { "class", "tool" }, { "id", Hud::jarId }, { "data-action", "jar" } });
    out.open("span", { { "class", "icon jar" }, { "aria-hidden", "true" } }).empty("i", { { "class", "jar-fill" }, { "id", "hud-jar-fill" } }).close("span");
    out.element("span", { { "class", "label" }, { "id", "hud-jar-label" } }, "0/" + std::to_string(Economy::jarSize));
    out.element("span", { { "class", "visually-hidden" } }, " bonus jar");
    out.close("button");
    toolButton(out, "hud-shuffle", "shuffle", "Shuffle letters");
    out.open("span", { { "class", "icon shuffle" }, { "aria-hidden", "true" } }).empty("i").empty("i").close("span");
    out.element("span", { { "class", "label" } }, "Shuffle");
    out.close("button");
    out.close("div");

    out.open("div", { { "class", "tools right" } });
    toolButton(out, "hud-hint-word", "hint-word", priceName("W", "show a word", Economy::wordHintPrice));
    out.element("span", { { "class", "icon word" }, { "aria-hidden", "true" } }, "W");
    out.text(" ");   // read as "W 50", as it shows; the flex layout ignores the space
    priceLabel(out, Economy::wordHintPrice);
    out.close("button");
    toolButton(out, "hud-hint", "hint", priceName("", "show a letter", Economy::letterHintPrice));
    out.open("span", { { "class", "icon bulb" }, { "aria-hidden", "true" } }).empty("i", { { "class", "glass" } }).empty("i", { { "class", "base" } }).close("span");
    priceLabel(out, Economy::letterHintPrice);
    out.close("button");
    out.close("div");
    for (char const* id : { gridAreaId, wheelAreaId })
        out.empty("div", { { "class", "keep-clear" }, { "id", id }, { "aria-hidden", "true" } });
    out.close("section");
    return out.take();
}

std::string pixels(double value)
{
    return std::to_string(static_cast<long>(std::lround(value))) + "px";
}

ClassState when(bool on) { return on ? ClassState::On : ClassState::Off; }

}

Hud::Hud(UiSurface& surface)
    : m_surface(surface)
{
    m_surface.setHtml(layerId, hudMarkup());
    m_surface.setClass(layerId, "hidden", ClassState::On);
}

void Hud::show(std::string const& title, std::string const& subtitle)
{
    m_lastHud.clear();
    m_surface.setText("hud-title", title);
    m_surface.setText("hud-subtitle", subtitle);
    m_surface.setClass(layerId, "hidden", ClassState::Off);
    m_shown = true;
}

void Hud::hide()
{
    m_surface.setClass(layerId, "hidden", ClassState::On);
    m_shown = false;
}

void Hud::update(SaveRecord const& save, PuzzleRun const& run)
{
    // The separators keep different states from giving the same key: without them 12 coins and 3
    // in the jar would read like 1 coin and 23. With 120 coins, 3 in the jar and 5 left the key is
    // "120|3|5".
    std::string key = std::to_string(save.coins) + "|" + std::to_string(save.jar) + "|" + std::to_string(run.left());
    if (key == m_lastHud)
        return;
    m_lastHud = std::move(key);
    m_surface.setText("hud-coins", std::to_string(save.coins));
    m_surface.setText("hud-jar-label", std::to_string(save.jar) + "/" + std::to_string(Economy::jarSize));
    // The label shows the stored count as it is, but the fill is held between 0 and the jar size,
    // then scaled to tenths. With a size of 10, a count of 3 gives 3 * 10 / 10 = 3, 12 gives 10
    // and -2 gives 0. Multiplying comes first because 3 / 10 in whole numbers would be 0.
    m_surface.setVariable("hud-jar-fill", "--fill", tenthsText(std::min(Economy::jarSize, std::max(0, save.jar)) * 10 / Economy::jarSize));
    // Poor buttons are only dimmed: a press still reaches the controller, which explains the price.
    m_surface.setClass("hud-hint", "poor", when(save.coins < Economy::letterHintPrice));
    m_surface.setClass("hud-hint-word", "poor", when(save.coins < Economy::wordHintPrice));
}

Point Hud::jarPoint() const
{
    auto rect = m_surface.rect(jarId);
    return rect ? rect->centre() : Point {};
}

void Hud::keepClear(Rect grid, Rect wheel)
{
    for (auto const& [id, area] : { std::pair { gridAreaId, grid }, std::pair { wheelAreaId, wheel } }) {
        m_surface.setVariable(id, "--left", pixels(area.x));
        m_surface.setVariable(id, "--top", pixels(area.y));
        m_surface.setVariable(id, "--width", pixels(area.width));
        m_surface.setVariable(id, "--height", pixels(area.height));
    }
}

}
