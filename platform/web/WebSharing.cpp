// The page's clipboard, share sheet and opener; see WebSharing.h.
#include "platform/web/WebSharing.h"

#include <cassert>
#include <emscripten/emscripten.h>

extern "C" {
void lexorb_clipboardWrite(int requestId, char const* text);
int lexorb_shareAvailable(char const* title, char const* text, char const* url);
void lexorb_shareOpen(int requestId, char const* title, char const* text, char const* url);
int lexorb_openTab(char const* url);
void lexorb_navigate(char const* url);
}

namespace lexorb::web {

namespace {

// Set while the one WebSharing lives. The browser's answers carry only a request id, so the entry
// points below find the object through this pointer.
WebSharing* s_instance = nullptr;

}

WebSharing::WebSharing()
{
    assert(!s_instance && "one WebSharing per page");
    s_instance = this;
}

// After this, a late answer from the browser finds no instance and is dropped by the entry points,
// so its callback never runs.
WebSharing::~WebSharing() { s_instance = nullptr; }

WebSharing* WebSharing::instance() { return s_instance; }

void WebSharing::writeText(std::string const& text, Clipboard::Done done)
{
    // Copies and shares draw from one counter: a copy followed by a share gets ids 1 and 2, so an
    // id names one request across both maps.
    int id = m_nextRequest++;
    // Stored before the browser is called, so that an answer finds its callback however soon it
    // comes.
    m_copies.emplace(id, std::move(done));
    lexorb_clipboardWrite(id, text.c_str());
}

bool WebSharing::available(ShareContent const& content) const
{
    return lexorb_shareAvailable(content.title.c_str(), content.text.c_str(), content.url.c_str()) != 0;
}

void WebSharing::share(ShareContent const& content, ShareSheet::Done done)
{
    int id = m_nextRequest++;
    m_shares.emplace(id, std::move(done));
    lexorb_shareOpen(id, content.title.c_str(), content.text.c_str(), content.url.c_str());
}

bool WebSharing::openTab(std::string const& url) { return lexorb_openTab(url.c_str()) != 0; }

void WebSharing::navigate(std::string const& url) { lexorb_navigate(url.c_str()); }

void WebSharing::copied(int requestId, bool ok)
{
    auto pending = m_copies.find(requestId);
    // An id that is unknown or already answered is ignored, so a callback runs at most once.
    if (pending == m_copies.end())
        return;
    // The callback leaves the map before it runs. It may then start another copy, which changes
    // m_copies, without disturbing the entry it came from.
    Clipboard::Done done = std::move(pending->second);
    m_copies.erase(pending);
    if (ok)
        done(Ok {});
    else
        done(Error { "the clipboard refused the text" });
}

void WebSharing::shared(int requestId, ShareOutcome outcome)
{
    auto pending = m_shares.find(requestId);
    if (pending == m_shares.end())
        return;
    // Taken out first for the same reason as in copied(): the callback may open the share sheet
    // again.
    ShareSheet::Done done = std::move(pending->second);
    m_shares.erase(pending);
    done(outcome);
}

}

extern "C" EMSCRIPTEN_KEEPALIVE void lexorb_clipboardDone(int requestId, int ok)
{
    if (auto* sharing = lexorb::web::WebSharing::instance())
        sharing->copied(requestId, ok != 0);
}

// 0 shared, 1 cancelled by the player, 2 failed.
extern "C" EMSCRIPTEN_KEEPALIVE void lexorb_shareDone(int requestId, int outcome)
{
    using lexorb::ShareOutcome;
    if (auto* sharing = lexorb::web::WebSharing::instance())
        sharing->shared(requestId, outcome == 0 ? ShareOutcome::Shared : outcome == 1 ? ShareOutcome::Cancelled : ShareOutcome::Failed);
}
