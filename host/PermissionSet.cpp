// The grants of window `main`; see PermissionSet.h.
#include "host/PermissionSet.h"

#include <utility>
#include <vector>

namespace lexorb {

PermissionSet PermissionSet::mainWindow()
{
    // Queries only, and one window action: nothing here moves, resizes, closes or re-styles the
    // window, and nothing reads or writes files or starts a program except the opener and updater.
    std::vector<std::pair<char const*, std::vector<char const*>>> const grants = {
        { "app", { "version", "name", "identifier" } },
        { "event", { "listen", "unlisten", "emit", "emit_to" } },
        { "image", { "new", "from_bytes", "rgba", "size" } },
        { "menu", { "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "text", "is_enabled", "is_checked" } },
        { "path", { "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute" } },
        { "resources", { "close" } },
        { "tray", { "new", "get_by_id", "set_icon", "set_tooltip", "set_title", "set_visible", "set_menu" } },
        { "webview", { "get_all_webviews", "webview_position", "webview_size" } },
        { "window", { "get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
                        "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
                        "is_maximizable", "is_minimizable", "is_closable", "is_visible", "title", "current_monitor",
                        "primary_monitor", "available_monitors", "theme", "internal_toggle_maximize" } },
        { "opener", { "open_url", "reveal_item_in_dir" } },
        { "updater", { "check", "download", "install", "download_and_install", "failed_update" } },
    };
    std::set<std::string, std::less<>> commands;
    for (auto const& [family, names] : grants)
        for (auto const* name : names)
            commands.insert(std::string("plugin:") + family + "|" + name);
    return PermissionSet(std::move(commands));
}

}
