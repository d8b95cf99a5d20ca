/*
 * Writes shared pieces of pages into a Markup that the caller owns. Each piece closes what it
 * opens, so pieces can follow one another inside any element the caller has open. Optional
 * attributes drop out by getting an empty name, and every value from outside goes through the
 * escaper.
 */
#include "common/UiParts.h"

#include <algorithm>

namespace lexorb {

void button(Markup& out, ButtonSpec const& spec)
{
    // Needs a local of its own: Attribute only views its value, so the joined string has to live
    // until open() has copied it.
    std::string classes = spec.classes.empty() ? "btn" : "btn " + std::string(spec.classes);
    // Unlike the disabled attribute, aria-disabled leaves the button focusable and still sending
    // clicks, hence the check in the press handler.
    out.open("button", { { "type", "button" }, { "class", classes }, { "data-action", spec.action },
                           { spec.argument.empty() ? "" : "data-arg", spec.argument },
                           { spec.id.empty() ? "" : "id", spec.id },
                           { spec.disabled ? "aria-disabled" : "", "true" } });
    out.element("span", { { "class", "line1" } }, spec.label);
    if (!spec.secondLine.empty())
        out.element("span", { { "class", "line2" } }, spec.secondLine);
    out.close("button");
}

void coinPill(Markup& out, std::int64_t coins, std::string_view extraClass, std::string_view numberId)
{
    std::string classes = extraClass.empty() ? "coin-pill" : "coin-pill " + std::string(extraClass);
    out.open("div", { { "class", classes } })
        .empty("i", { { "class", "coin" }, { "aria-hidden", "true" } })
        .element("span", { { numberId.empty() ? "" : "id", numberId } }, std::to_string(coins))
        .close("div");
}

void brandLine(Markup& out, MakerCredits const& credits)
{
    // The site is a build setting, but it still goes through the escaper like any other value.
    out.open("a", { { "class", "brand" }, { "href", credits.site }, { "target", "_blank" }, { "rel", "noopener noreferrer" } })
        .empty("img", { { "class", "brand-mark" }, { "src", "./tarnel-mark.svg" }, { "alt", "" }, { "width", "36" }, { "height", "17" } })
        .open("span", { { "class", "brand-text" } })
        .text("a ")
        .element("b", {}, "tarnel")
        .text(" game · by " + credits.studio)
        .close("span")
        .close("a");
}

std::string tenthsText(int tenths)
{
    // After the clamp only 1 to 9 reach the "0." form, so one digit always suffices: 3 gives
    // "0.3", 12 gives "1", −3 gives "0".
    tenths = std::clamp(tenths, 0, 10);
    if (tenths == 10)
        return "1";
    return tenths == 0 ? "0" : "0." + std::to_string(tenths);
}

}
