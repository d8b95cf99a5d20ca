/*
 * Builds the word card's markup from one content value and drives the card as it opens, steps
 * through words and closes. Opening or stepping takes a new showing number, sets fresh content and
 * goes on to fill, which renders at once when the table is there; otherwise it renders a loading
 * state first and renders again when the load ends. A render replaces the whole box, so it also
 * has to place the focus again. The content's subject and word must be set before fill runs,
 * because they decide what is taken from the table.
 */
#include "game/ui/MeaningCard.h"

#include "common/Markup.h"

#include <algorithm>
#include <string>

namespace lexorb {

namespace {

constexpr std::size_t maxSenses = 3;
constexpr char closeAction[] = "meaning-close";
constexpr char stepAction[] = "meaning-step";

// The notice's paragraphs are its runs of lines between empty ones, flowed again to the card's width:
// its lines are joined by spaces, and a word broken by a hyphen at a line's end ("MERCHANT-" "ABILITY")
// is joined whole.
void licenceParagraphs(Markup& out, std::string_view text)
{
    out.open("div", { { "class", "meaning-licence" } });
    std::string paragraph;
    // An empty buffer writes nothing, so leading empty lines or several in a row make no empty
    // paragraphs.
    auto flush = [&] {
        if (!paragraph.empty())
            out.element("p", {}, paragraph);
        paragraph.clear();
    };
    while (!text.empty()) {
        std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may have no newline: end is then the text's size, and removing end + 1
        // characters would run past the view.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) {
            flush();
            continue;
        }
        // The hyphen itself stays, so the example above comes out as "MERCHANT-ABILITY".
        if (!paragraph.empty() && paragraph.back() != '-')
            paragraph += ' ';
        paragraph += line;
    }
    // The last paragraph need not be followed by an empty line; without this it would be lost.
    flush();
    out.close("div");
}

}

std::string meaningCardHtml(MeaningCardContent const& content)
{
    using Phase = MeaningCardContent::Phase;
    Markup out;
    // The backdrop closes the card; the box's empty action keeps presses inside it from reaching it.
    out.open("div", { { "class", "meaning-backdrop" }, { "data-action", closeAction } });
    bool const licence = content.subject == MeaningCardContent::Subject::Licence;
    // The tabindex of -1 lets a script focus the box while the Tab key passes over it.
    out.open("div", { { "class", licence ? "meaning-card licence" : "meaning-card" }, { "id", MeaningCard::boxId }, { "role", "dialog" }, { "aria-modal", "true" },
                        { "aria-labelledby", "meaning-word" }, { "tabindex", "-1" }, { "data-action", "" } });
    out.open("div", { { "class", "meaning-head" } });
    out.element("h2", { { "class", "meaning-word" }, { "id", "meaning-word" } }, content.word);
    out.element("button", { { "class", "meaning-close" }, { "id", MeaningCard::closeId }, { "type", "button" },
                              { "data-action", closeAction }, { "aria-label", "Close" } },
        "×");
    out.close("div");

    out.open("div", { { "class", "meaning-body" }, { "id", "meaning-body" }, { "aria-live", "polite" } });
    switch (content.phase) {
    case Phase::Loading:
        out.element("p", { { "class", "meaning-status" } }, "Looking it up…");
        break;
    case Phase::Failed:
        out.element("p", { { "class", "meaning-status" } },
            licence ? "The licence could not be loaded. Try again later." : "The meanings could not be loaded. Try again later.");
        break;
    case Phase::Shown:
        // Has to come before the test of the meaning, which stays empty for the licence and would
        // give the "no meaning" text.
        if (licence) {
            licenceParagraphs(out, content.licence);
            break;
        }
        // A missing entry and an entry without senses read the same; past this point the meaning
        // can be dereferenced.
        if (!content.meaning || content.meaning->senses.empty()) {
            out.element("p", { { "class", "meaning-status" } }, "There is no meaning for this word in the game's dictionary.");
            break;
        }
        // For "mice" with the base "mouse" this adds "A form of mouse". The comparison is exact.
        if (content.meaning->base != content.word) {
            out.open("p", { { "class", "meaning-base" } });
            out.text("A form of ");
            out.element("b", {}, content.meaning->base);
            out.close("p");
        }
        out.open("ol", { { "class", "meaning-senses" } });
        std::size_t const shown = std::min(maxSenses, content.meaning->senses.size());
        for (std::size_t i = 0; i < shown; ++i) {
            WordSense const& sense = content.meaning->senses[i];
            out.open("li");
            out.element("span", { { "class", "meaning-part" } }, partName(sense.part));
            out.text(" ");
            out.text(sense.gloss);
            out.close("li");
        }
        out.close("ol");
        break;
    }
    out.close("div");

    // The licence keeps the default count of 1 and so gets no step buttons. Positions are 0-based:
    // position 2 in a list of 5 reads "3 of 5".
    if (content.count > 1) {
        std::string const place = std::to_string(content.position + 1) + " of " + std::to_string(content.count);
        out.open("div", { { "class", "meaning-steps" } });
        // The ids and arguments of both step buttons must match those in onPress, which steps by
        // the argument and names the id to focus afterwards.
        out.element("button", { { "class", "btn small ghost" }, { "type", "button" }, { "id", "meaning-previous" }, { "data-action", stepAction }, { "data-arg", "-1" },
                                  { "aria-label", "Previous word" } },
            "←");
        out.element("span", { { "class", "meaning-place" } }, place);
        out.element("button", { { "class", "btn small ghost" }, { "type", "button" }, { "id", "meaning-next" }, { "data-action", stepAction }, { "data-arg", "1" },
                                  { "aria-label", "Next word" } },
            "→");
        out.close("div");
    }
    if (!licence)
        out.element("p", { { "class", "meaning-credit" } }, "Meanings from WordNet 3.0, Princeton University");
    out.close("div");
    out.close("div");
    return out.take();
}

MeaningCard::MeaningCard(UiSurface& surface, MeaningsLoader& loader)
    : m_surface(surface)
    , m_loader(loader)
{
    m_surface.setClass(layerId, "hidden", ClassState::On);
    // One listener on the layer serves every card, since the buttons inside are replaced at each
    // render.
    m_surface.onPress(layerId, [this](UiPress const& press) { onPress(press); });
}

void MeaningCard::open(std::string const& word, std::vector<std::string> words)
{
    // A word listed twice opens at its first place. After push_back the iterator is set again,
    // because growing the vector can invalidate the old one.
    auto found = std::find(words.begin(), words.end(), word);
    if (found == words.end()) {
        words.push_back(word);
        found = words.end() - 1;
    }
    // Measured before the move, while the iterator and words.begin() still belong to the same
    // list.
    int const position = static_cast<int>(found - words.begin());
    m_words = std::move(words);
    reveal();
    show(position);
}

void MeaningCard::openLicence()
{
    // With no words, step returns early, so the arrow keys cannot lead from the licence into the
    // list of an earlier card.
    m_words.clear();
    reveal();
    ++m_showing;
    m_content = MeaningCardContent { .subject = MeaningCardContent::Subject::Licence, .word = "WordNet licence" };
    fill();
}

void MeaningCard::reveal()
{
    // Opening over an open card only changes its content: no second focus trap, and no call to
    // m_openChanged.
    bool const fromClosed = !m_open;
    m_open = true;
    m_surface.setClass(layerId, "hidden", ClassState::Off);
    // Before the card takes the focus, so that the trap remembers where it was and gives it back at
    // close. The trap is on the layer, which stays while the box in it is built anew.
    if (fromClosed)
        m_surface.trapFocus(layerId);
    m_focusAfterRender.clear();
    // Runs when isOpen() is already true but before the new content is set, so the callback cannot
    // read the new word from content().
    if (fromClosed && m_openChanged)
        m_openChanged();
}

void MeaningCard::close()
{
    if (!m_open)
        return;
    // Cleared first, so that m_openChanged sees a closed card and a nested close() returns at
    // once.
    m_open = false;
    // Makes a load still under way stale, so its callback cannot fill the emptied layer again.
    ++m_showing;
    m_surface.releaseFocus(layerId);
    m_surface.setClass(layerId, "hidden", ClassState::On);
    m_surface.setHtml(layerId, "");
    if (m_openChanged)
        m_openChanged();
}

KeyOutcome MeaningCard::key(std::string_view name)
{
    if (!m_open)
        return KeyOutcome::Default;
    if (name == "Escape")
        close();
    else if (name == "ArrowLeft" || name == "ArrowUp" || name == "ArrowRight" || name == "ArrowDown") {
        // Stepping by arrow key puts the focus on the close button, even after an earlier press on
        // a step button.
        m_focusAfterRender.clear();
        step(name == "ArrowLeft" || name == "ArrowUp" ? -1 : 1);
    }
    else
        return KeyOutcome::Default;
    // An arrow key is held back even when there is only one word and step does nothing.
    return KeyOutcome::Suppressed;
}

void MeaningCard::show(int position)
{
    // The position is used as an index unchecked: open takes it from the list and step wraps it.
    // Assigning a whole new content also drops the previous word's meaning and phase.
    ++m_showing;
    m_content = MeaningCardContent { .word = m_words[static_cast<std::size_t>(position)],
        .position = position,
        .count = static_cast<int>(m_words.size()) };
    fill();
}

void MeaningCard::fill()
{
    if (auto const* table = m_loader.table()) {
        takeFrom(*table);
        render();
        return;
    }
    m_content.phase = MeaningCardContent::Phase::Loading;
    // Rendered before the load is asked for, so that the loading text cannot overwrite a result.
    render();
    // A failed load is asked again here: the loader tries anew after a failure.
    m_loader.whenReady(m_guard.bind([this, showing = m_showing](Result<MeaningsTable const*> table) {
        // If the user steps from showing 1 to showing 2 during a load, the callback for 1 stops
        // here and the one for 2 renders.
        if (showing != m_showing)
            return;
        if (table)
            takeFrom(*table.value());
        else
            m_content.phase = MeaningCardContent::Phase::Failed;
        render();
    }));
}

void MeaningCard::takeFrom(MeaningsTable const& table)
{
    m_content.phase = MeaningCardContent::Phase::Shown;
    if (m_content.subject == MeaningCardContent::Subject::Licence)
        m_content.licence = table.licence();
    else
        m_content.meaning = table.lookup(m_content.word);
}

void MeaningCard::step(int by)
{
    if (m_words.size() < 2)
        return;
    int const count = static_cast<int>(m_words.size());
    // The remainder of a negative number is negative, hence the added count. With 5 words,
    // stepping back from 0 gives -1, then 4; stepping on from 4 gives 0.
    show(((m_content.position + by) % count + count) % count);
}

void MeaningCard::onPress(UiPress const& press)
{
    if (!m_open || press.disabled)
        return;
    // The box's own empty action matches neither branch, so a press on the card's text does
    // nothing.
    if (press.action == closeAction)
        close();
    else if (press.action == stepAction && (press.argument == "-1" || press.argument == "1")) {
        // A keyboard user stepping on keeps the focus on the button pressed, rebuilt with the box.
        m_focusAfterRender = press.argument == "1" ? "meaning-next" : "meaning-previous";
        step(press.argument == "1" ? 1 : -1);
    }
}

void MeaningCard::render()
{
    // m_focusAfterRender is kept afterwards, so the loading render and the one that follows it
    // focus the same step button.
    m_surface.setHtml(layerId, meaningCardHtml(m_content));
    // The box was built anew and the focus, which was in it, with it.
    m_surface.focus(m_content.count > 1 && !m_focusAfterRender.empty() ? m_focusAfterRender : std::string(closeId));
}

}
