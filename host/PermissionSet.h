// PermissionSet: the commands a window may send, as an allow-list. A command not listed is refused
// before any service sees it.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace lexorb {

class PermissionSet {
public:
    PermissionSet() = default;
    explicit PermissionSet(std::set<std::string, std::less<>> commands) : m_commands(std::move(commands)) { }

    // The grants of window `main`: the shell's default queries and the one window action, the
    // opener's two commands, and the update service's four.
    static PermissionSet mainWindow();

    bool allows(std::string_view command) const { return m_commands.find(command) != m_commands.end(); }
    std::set<std::string, std::less<>> const& commands() const { return m_commands; }

private:
    std::set<std::string, std::less<>> m_commands;
};

}
