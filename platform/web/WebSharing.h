// The page's clipboard, share sheet and window opener over sharing.js (navigator.clipboard,
// navigator.share, window.open). Exactly one exists while the page runs.
//
// [X] clipboard text (refusals reported)  [X] share sheet (cancel told apart)  [X] tabs with no back reference
#pragma once

#include "platform/Clipboard.h"
#include "platform/ShareSheet.h"
#include "platform/WindowOpener.h"

#include <map>

namespace lexorb::web {

class WebSharing final : public Clipboard, public ShareSheet, public WindowOpener {
public:
    WebSharing();
    ~WebSharing() override;

    void writeText(std::string const& text, Clipboard::Done done) override;
    bool available(ShareContent const&) const override;
    void share(ShareContent const&, ShareSheet::Done done) override;
    bool openTab(std::string const& url) override;
    void navigate(std::string const& url) override;

    // Called from the browser (see the extern "C" entry points).
    void copied(int requestId, bool ok);
    void shared(int requestId, ShareOutcome);
    static WebSharing* instance();

private:
    int m_nextRequest { 1 };
    std::map<int, Clipboard::Done> m_copies;
    std::map<int, ShareSheet::Done> m_shares;
};

}
