// WindowOpener: leaves the game for another address — in a new browser tab, or in the page itself.
#pragma once

#include <string>

namespace lexorb {

class WindowOpener {
public:
    virtual ~WindowOpener() = default;
    // Opens the address in a new tab that holds no reference back to this page; false when the
    // browser blocked the tab.
    virtual bool openTab(std::string const& url) = 0;
    // Navigates this page to the address.
    virtual void navigate(std::string const& url) = 0;
};

}
