// CommandBridge: the host's end of the page bridge. Checks every message (shape, key, sender,
// permission) before a service's handler sees it, and answers each one exactly once.
#pragma once

#include "base/Result.h"
#include "host/BridgeKey.h"
#include "host/PermissionSet.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace lexorb {

using CommandResult = Result<nlohmann::json>;
// Called once with the command's result or its error text; may be called later, from the
// user-interface thread, for commands that wait on other work.
using CommandCompletion = std::function<void(CommandResult)>;
using CommandHandler = std::function<void(nlohmann::json const& args, CommandCompletion)>;

class CommandBridge {
public:
    CommandBridge(BridgeKey key, std::string contentOrigin, PermissionSet permissions);

    // Services register their commands at start, before the window exists.
    void add(std::string command, CommandHandler handler);

    // One message as the page posted it, and the address of the page that posted it.
    void receive(std::string_view message, std::string_view senderUri, CommandCompletion const& done) const;
    // The same for a message not yet copied out of the web engine: `length` is its length in UTF-16
    // code units, and `readText` is called only when that length is acceptable.
    void receive(std::size_t length, std::function<std::string()> const& readText, std::string_view senderUri,
        CommandCompletion const& done) const;

    BridgeKey const& key() const { return m_key; }
    // A page load gets a key of its own: a key learnt by one page is worth nothing to the next.
    void renewKey(BridgeKey key) { m_key = key; }
    bool isContentPage(std::string_view uri) const;

private:
    BridgeKey m_key;
    std::string m_contentOrigin;
    PermissionSet m_permissions;
    std::map<std::string, CommandHandler, std::less<>> m_handlers;
};

}
