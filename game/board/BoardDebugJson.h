// A plain JSON picture of the board's fields for the debug hooks: geometry, path, theme and the
// animation state, as automation reads them to find where things are drawn.
#pragma once

#include "game/board/BoardCanvas.h"

#include <nlohmann/json.hpp>

namespace lexorb {

nlohmann::ordered_json boardJson(BoardCanvas const&);

}
