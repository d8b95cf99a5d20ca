// GtkShellCommands: the shell's own commands of the permission set that this host carries: the
// application's name, version and identifier, window queries, and the one window action.
#pragma once

#include "host/CommandBridge.h"
#include "host/HostConfig.h"

#include <functional>

typedef struct _GtkWidget GtkWidget;

namespace lexorb {

class GtkShellCommands {
public:
    // `window` gives the current window, or null once it is gone.
    static void registerAll(CommandBridge&, HostConfig const&, std::function<GtkWidget*()> window);
};

}
