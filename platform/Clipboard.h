// Clipboard: puts a text on the system clipboard. Browsers may refuse (no permission, no focus).
#pragma once

#include "base/Result.h"

#include <functional>
#include <string>

namespace lexorb {

class Clipboard {
public:
    using Done = std::function<void(Result<Ok>)>;

    virtual ~Clipboard() = default;
    // `done` runs later on the game thread, exactly once, with the refusal when the text was not copied.
    virtual void writeText(std::string const& text, Done done) = 0;
};

}
