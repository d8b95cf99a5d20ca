// The results screen's challenge button and more-games row; see EndOfGame.h.
#include "meta/challenge/EndOfGame.h"

#include "meta/challenge/EndMarkup.h"

#include <nlohmann/json.hpp>

namespace lexorb {

namespace {

// The heading a results screen shows; its first heading element carries this id.
constexpr char resultsHeadingId[] = "results-title";
constexpr char resultsScreenId[] = "results";
// The screen's list of the puzzle's words, each opening its meaning: a word of it ("daily") says
// nothing about which puzzle was won.
constexpr char resultsWordsId[] = "results-words";

bool webAddress(std::string const& url)
{
    return url.starts_with("https://") || url.starts_with("http://");
}

bool localHost(std::string const& host)
{
    return host == "localhost" || host.starts_with("127.");
}

// "https://host:port/" → "host".
std::string_view hostOf(std::string_view origin)
{
    auto scheme = origin.find("://");
    if (scheme != std::string_view::npos)
        origin.remove_prefix(scheme + 3);
    return origin.substr(0, origin.find_first_of(":/"));
}

}

EndOfGame::EndOfGame(UiSurface& surface, EndPlatform platform, std::function<EndFacts()> facts, std::function<void(std::string const&)> toast)
    : m_surface(surface)
    , m_platform(std::move(platform))
    , m_facts(std::move(facts))
    , m_toast(std::move(toast))
{
}

EndOfGame::~EndOfGame() = default;

void EndOfGame::addEnd()
{
    // Only a results screen has the end slot; an empty slot is one not handled yet. Each part is
    // written whole in one call, so a later paint finds it and adds nothing.
    auto endSlot = m_surface.text(endBlockSlotId);
    if (!endSlot)
        return;
    auto shareSlot = m_surface.text(endShareSlotId);
    bool const hasButton = (shareSlot && !shareSlot->empty()) || endSlot->find("Challenge a friend") != std::string::npos;
    bool const hasBlock = endSlot->find(moreGamesHeading) != std::string::npos;
    if (hasButton && hasBlock)
        return;
    EndFacts const facts = m_facts();
    if (!hasButton) {
        std::string screenText = m_surface.text(resultsScreenId).value_or("");
        if (std::string words = m_surface.text(resultsWordsId).value_or(""); !words.empty())
            if (auto at = screenText.find(words); at != std::string::npos)
                screenText.erase(at, words.size());
        std::string const heading = m_surface.text(resultsHeadingId).value_or("");
        std::string const button = shareHtml(challengeText(screenText, heading, facts.title));
        if (shareSlot)
            m_surface.setHtml(endShareSlotId, button);
        else
            m_surface.appendHtml(endBlockSlotId, button);
    }
    if (!hasBlock) {
        ScreenMarkup const block = moreGamesHtml(pickedGames(m_platform.games, facts.gameId, facts.dayKey, moreGamesCount));
        m_surface.appendHtml(endBlockSlotId, block.html);
        for (StyleVariable const& variable : block.variables)
            m_surface.setVariable(variable.id, variable.name, variable.value);
    }
}

std::vector<FamilyGame> EndOfGame::picked(int count) const
{
    EndFacts const facts = m_facts();
    return pickedGames(m_platform.games, facts.gameId, facts.dayKey, count);
}

bool EndOfGame::press(UiPress const& press)
{
    if (press.action == shareAction) {
        // The second click of a double click would share a second time over the first sheet.
        if (!press.disabled && press.clickCount <= 1 && !press.argument.empty())
            share(press.argument);
        return true;
    }
    if (press.action == gameAction) {
        if (!press.disabled && press.clickCount <= 1)
            openGame(press.argument);
        return true;
    }
    return false;
}

void EndOfGame::share(std::string const& text)
{
    EndFacts const facts = m_facts();
    std::string const link = challengeLink(m_platform.serverOrigin, facts.gameId);
    std::string const message = challengeMessage(text, link);
    // The copy comes first and its failure is no reason to stop: the player may still share.
    m_platform.clipboard.writeText(message, m_guard.bind([this, message, link, text, title = facts.title](Result<Ok>) {
        ShareContent const content { title, text, link };
        ShareSheet* sheet = m_platform.shareSheet;
        if (m_platform.platform != PlatformKind::Web || !sheet || !sheet->available(content)) {
            shareThroughMessaging(message);
            return;
        }
        sheet->share(content, m_guard.bind([this, message](ShareOutcome outcome) {
            if (outcome == ShareOutcome::Failed)
                shareThroughMessaging(message);
        }));
    }));
}

void EndOfGame::shareThroughMessaging(std::string const& message)
{
    open_(messagingShareUrl(message));
    m_toast(copiedToo);
}

void EndOfGame::openGame(std::string const& gameId)
{
    if (!findFamilyGame(m_platform.games, gameId))
        return;
    std::string const path = "/" + gameId + "/";
    if (m_platform.platform == PlatformKind::Web) {
        std::string const& host = m_platform.location.hostname;
        bool const fromServer = !host.empty() && host == hostOf(m_platform.serverOrigin);
        // Served by the game server itself (or a local one under test): the other game is its neighbour.
        m_platform.opener.navigate(fromServer || localHost(host) ? path : m_platform.serverOrigin + path);
        return;
    }
    open_(m_platform.makerSite + "/games" + path);
}

void EndOfGame::open_(std::string const& url)
{
    if (!webAddress(url))
        return;
    if (m_platform.bridge) {
        m_platform.bridge->invoke(hostOpenCommand, nlohmann::ordered_json { { "url", url } }.dump(), m_guard.bind([this, url](Result<std::string> answer) {
            if (!answer)
                m_platform.opener.navigate(url);
        }));
        return;
    }
    if (m_platform.platform == PlatformKind::Android) {
        m_platform.opener.navigate(url);
        return;
    }
    if (!m_platform.opener.openTab(url))
        m_platform.opener.navigate(url);
}

}
