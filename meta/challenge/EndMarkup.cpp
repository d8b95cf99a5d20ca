// The results screen's additions; see EndMarkup.h.
#include "meta/challenge/EndMarkup.h"

#include "common/Markup.h"


namespace lexorb {

namespace {

// A paper plane, drawn in the button's accent colour by the style sheet.
constexpr std::string_view paperPlane =
    R"(<svg class="share-icon" viewBox="0 0 24 24" aria-hidden="true" focusable="false">)"
    R"(<path d="M2.5 11.2 21 3.2c.6-.3 1.2.3.9.9l-8 18.5c-.3.7-1.3.6-1.5-.1l-2-7.2-7.2-2c-.7-.2-.8-1.2-.1-1.5Zm7.9 3.1 1.5 5.2 6-13.8-7.5 8.6Zm-1-1 7.5-8.6L3.9 10.3l5.5 3Z"></path></svg>)";

// A plain substring search, so the word also counts inside a longer one. Only A to Z are folded to
// lower case; other bytes are compared as they are.
bool mentionsDaily(std::string_view text)
{
    static constexpr std::string_view word = "daily";
    if (text.size() < word.size())
        return false;
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) {
            char c = text[at + i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == word[i];
        }
        if (same)
            return true;
    }
    return false;
}

}

std::string challengeText(std::string_view screenText, std::string_view heading, std::string_view title)
{
    if (mentionsDaily(screenText))
        return "I finished today's " + std::string(title) + " daily challenge. Can you beat me?";
    // The empty test must come first, since back() on an empty view is undefined. One mark goes at
    // most: "Solved!" becomes "Solved in ...", while "Solved!!" keeps one "!".
    if (!heading.empty() && (heading.back() == '!' || heading.back() == '.'))
        heading.remove_suffix(1);
    return std::string(heading) + " in " + std::string(title) + ". Can you beat me?";
}

std::string challengeLink(std::string_view serverOrigin, std::string_view gameId)
{
    // The origin must come without a final slash, or the link would hold two in a row.
    return std::string(serverOrigin) + "/" + std::string(gameId) + "/";
}

std::string challengeMessage(std::string_view text, std::string_view link)
{
    return std::string(text) + " " + std::string(link);
}

std::string percentEncode(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // The worst case is three characters for each byte, so the loop never has to reallocate.
    encoded.reserve(text.size() * 3);
    for (char c : text) {
        // Where char is signed, a UTF-8 byte above 127 is negative, and shifting it would index
        // outside the hex table.
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '_' || byte == '.' || byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            // High four bits first, then the low four: a space is 0x20 and gives %20; the byte
            // 0xC3 gives 12 and 3, so %C3.
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        }
    }
    return encoded;
}

std::string messagingShareUrl(std::string_view message)
{
    // Without the encoding, an "&" or "#" in the message would end the text parameter early.
    return "https://wa.me/?text=" + percentEncode(message);
}

std::string shareHtml(std::string_view text)
{
    Markup out;
    // The boast travels in the button itself: EndOfGame::press() gets it back as the argument and
    // shares that text.
    out.open("button", { { "type", "button" }, { "class", "share-btn" }, { "data-action", shareAction }, { "data-arg", text } });
    out.raw(paperPlane);
    // EndOfGame::addEnd() looks for this same wording in the end slot to tell that the button is
    // there, so the two must change together.
    out.element("span", {}, "Challenge a friend");
    out.close("button");
    return out.take();
}

ScreenMarkup moreGamesHtml(std::vector<FamilyGame> const& picked)
{
    ScreenMarkup block;
    Markup out;
    out.open("div", { { "class", "more-games" } });
    out.element("div", { { "class", "more-games-title" } }, moreGamesHeading);
    out.open("div", { { "class", "more-games-grid" } });
    for (FamilyGame const& game : picked) {
        std::string const iconId = "more-game-" + game.id;
        out.open("button", { { "type", "button" }, { "class", "more-game" }, { "data-action", gameAction }, { "data-arg", game.id } });
        out.empty("span", { { "class", "more-game-icon" }, { "id", iconId } });
        out.open("span", { { "class", "more-game-names" } });
        out.element("b", {}, game.id);
        out.element("small", {}, game.title);
        out.close("span");
        out.close("button");
        // Colours go back beside the markup, because the caller can set them only once the icons
        // with these ids are in the page.
        block.variables.push_back({ iconId, "--game-colour", game.colour.empty() ? defaultGameColour : game.colour });
    }
    out.close("div");
    out.close("div");
    block.html = out.take();
    return block;
}

}
