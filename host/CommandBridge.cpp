// The host's end of the page bridge; see CommandBridge.h.
#include "host/CommandBridge.h"

#include "host/BridgeRequest.h"

namespace lexorb {

namespace {

// Commands come from the page: echo only a bounded, printable part of one back.
std::string shown(std::string_view command)
{
    std::string out;
    for (char c : command.substr(0, 80))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

}

CommandBridge::CommandBridge(BridgeKey key, std::string contentOrigin, PermissionSet permissions)
    : m_key(key)
    , m_contentOrigin(std::move(contentOrigin))
    , m_permissions(std::move(permissions))
{
}

void CommandBridge::add(std::string command, CommandHandler handler)
{
    m_handlers[std::move(command)] = std::move(handler);
}

bool CommandBridge::isContentPage(std::string_view uri) const
{
    // The origin followed by "/": "lexorb://lexorb.localhost.example/" or one with a port or user
    // is another origin.
    return uri.size() > m_contentOrigin.size() && uri.starts_with(m_contentOrigin) && uri[m_contentOrigin.size()] == '/';
}

void CommandBridge::receive(std::size_t length, std::function<std::string()> const& readText, std::string_view senderUri,
    CommandCompletion const& done) const
{
    auto acceptable = BridgeRequest::checkLength(length);
    if (!acceptable) {
        done(acceptable.error());
        return;
    }
    receive(readText(), senderUri, done);
}

void CommandBridge::receive(std::string_view message, std::string_view senderUri, CommandCompletion const& done) const
{
    auto request = BridgeRequest::parse(message);
    if (!request) {
        done(request.error());
        return;
    }
    if (!m_key.matches(request.value().key)) {
        done(Error { "command refused: missing or wrong bridge key" });
        return;
    }
    if (!isContentPage(senderUri)) {
        done(Error { "command refused: not sent by the host's own content" });
        return;
    }
    auto const& command = request.value().command;
    if (!m_permissions.allows(command)) {
        done(Error { "command " + shown(command) + " is not allowed for window main" });
        return;
    }
    auto handler = m_handlers.find(command);
    if (handler == m_handlers.end()) {
        done(Error { "command " + shown(command) + " is not available in this host" });
        return;
    }
    try {
        handler->second(request.value().args, done);
    } catch (std::exception const& error) {
        // A handler that throws has not answered; the page still gets its one answer.
        done(Error { "command " + shown(command) + " failed: " + error.what() });
    }
}

}
