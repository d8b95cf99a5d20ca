// HostDialog: the host's own messages to the player (a start that cannot go on, a web engine that
// keeps stopping, a second start), shown modally until dismissed.
#pragma once

#include <string>

typedef struct _GtkWidget GtkWidget;

namespace lexorb {

enum class DialogKind { Error, Notice };

class HostDialog {
public:
    // Returns once the player has closed the dialog. `parent` may be null.
    static void show(DialogKind, GtkWidget* parent, std::string const& primary, std::string const& secondary);
};

}
