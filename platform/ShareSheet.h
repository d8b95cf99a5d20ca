// ShareSheet: the system's own share sheet (the page's navigator.share), where the system offers one.
#pragma once

#include <functional>
#include <string>

namespace lexorb {

struct ShareContent {
    std::string title;
    std::string text;
    std::string url;
    bool operator==(ShareContent const&) const = default;
};

enum class ShareOutcome { Shared, Cancelled, Failed };

class ShareSheet {
public:
    using Done = std::function<void(ShareOutcome)>;

    virtual ~ShareSheet() = default;
    // Whether the system has a share sheet for this content at all.
    virtual bool available(ShareContent const&) const = 0;
    // `done` runs later on the game thread, exactly once: Cancelled when the player closed the sheet.
    virtual void share(ShareContent const&, Done done) = 0;
};

}
