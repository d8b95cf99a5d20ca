/*
 * Writes the tab's markup into the caller's Markup in two parts: first the player's key with a
 * copy button, or the offer of one when the shown key is empty, then the field for a key from
 * elsewhere, which both cases share. Nothing is handled here; the buttons only carry action names,
 * which MetaPanel's click handler looks up in its table.
 */
#include "meta/panel/KeyTab.h"

#include "common/Markup.h"

namespace lexorb {

void keyTabHtml(Markup& out, std::string const& shownKey)
{
    if (!shownKey.empty()) {
        out.open("div", { { "class", "meta-keybox" } });
        out.element("div", { { "class", "meta-key-label" } }, "Your tarnel key");
        // The id lets MetaPanel::selectKey find and select this text when the clipboard cannot be
        // used.
        out.element("div", { { "class", "meta-key" }, { "id", keyTextId } }, shownKey);
        out.element("button", { { "type", "button" }, { "class", "meta-main" }, { "data-action", "copykey" } }, "Copy key");
        out.close("div");
        out.open("p", { { "class", "meta-line" } });
        out.text("Your key works on any device (browser, Windows or Android) and brings your gems and season progress into "
                 "every tarnel game you play. ");
        out.element("b", {}, "Keep it private");
        out.text(": anyone with your key gets your things.");
        out.close("p");
    } else {
        out.element("p", { { "class", "meta-line" } },
            "Get a free tarnel key to keep your gems, looks and season progress safe and use them on any device. "
            "No email or password needed.");
        out.element("button", { { "type", "button" }, { "class", "meta-main" }, { "data-action", "makekey" } }, "Get my tarnel key");
    }
    out.element("h3", { { "class", "meta-heading" } }, "Have a key from another device?");
    out.open("div", { { "class", "meta-keyrow" } });
    // Enter in the field names the same action as the button below, and MetaPanel::useKey reads
    // the text by keyFieldId. The placeholder's form takes 27 characters, so the limit of 40
    // leaves 13 to spare.
    out.empty("input", { { "type", "text" }, { "class", "meta-key-field" }, { "id", keyFieldId }, { "data-enter", "usekey" },
                           { "placeholder", "TAR-XXXXX-XXXXX-XXXXX-XXXXX" }, { "maxlength", "40" }, { "autocomplete", "off" },
                           { "autocorrect", "off" }, { "autocapitalize", "characters" }, { "spellcheck", "false" },
                           { "aria-label", "Key from another device" } });
    out.element("button", { { "type", "button" }, { "class", "meta-small" }, { "data-action", "usekey" } }, "Use my key");
    out.close("div");
    out.element("p", { { "class", "meta-line" } },
        "Your things from that key are added to this device. Gems and looks you already have here are kept.");
}

}
