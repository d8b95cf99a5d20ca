// The URL opener; see OpenerService.h.
#include "host/OpenerService.h"

#include "host/UrlText.h"

#include <array>

namespace lexorb {

Result<Ok> OpenerService::allows(std::string_view url)
{
    if (url.size() > maxUrlBytes)
        return Error { "the URL is too long to open" };
    static constexpr std::array<std::string_view, 4> patterns { "http://", "https://", "mailto:", "tel:" };
    bool matched = false;
    for (auto prefix : patterns)
        matched = matched || url.starts_with(prefix);
    if (!matched)
        return Error { "not allowed to open the URL: only http, https, mailto and tel addresses are opened" };
    auto characters = UrlText::checkCharacters(url);
    if (!characters)
        return characters;
    // A mail program would attach the named file, any file of this machine, to the message.
    if (url.starts_with("mailto:") && UrlText::mailtoAsksForAttachment(url))
        return Error { "not allowed to open the URL: a mailto address may not ask for attachments" };
    return Ok {};
}

Result<Ok> OpenerService::openUrl(std::string const& url)
{
    auto allowed = allows(url);
    if (!allowed)
        return allowed;
    return m_launcher.launch(url);
}

Result<Ok> OpenerService::initialise(HostConfig const&, CommandBridge& bridge)
{
    bridge.add("plugin:opener|open_url", [this](nlohmann::json const& args, CommandCompletion done) {
        auto url = args.find("url");
        if (url == args.end() || !url->is_string()) {
            done(Error { "open_url needs a url text" });
            return;
        }
        auto opened = openUrl(url->get<std::string>());
        if (!opened)
            done(opened.error());
        else
            done(nlohmann::json(nullptr));
    });
    // Showing a file in its folder would let the page name paths on this machine; the game never
    // asks for it, so the grant stays but the host does not carry it out.
    bridge.add("plugin:opener|reveal_item_in_dir", [](nlohmann::json const&, CommandCompletion done) {
        done(Error { "reveal_item_in_dir is not available in this host" });
    });
    return Ok {};
}

}
