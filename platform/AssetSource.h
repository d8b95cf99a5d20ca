// AssetSource: reads the text assets of the embedded content (the word list).
// The page fetches them from its own origin; tests hand over strings.
#pragma once

#include "base/Result.h"

#include <functional>
#include <string>
#include <string_view>

namespace lexorb {

class AssetSource {
public:
    virtual ~AssetSource() = default;

    using TextHandler = std::function<void(Result<std::string>)>;

    // Starts reading the asset at `path` (relative to the content root). `done` runs exactly once, on
    // the game thread, after this call has returned: with the whole text, or with the reason it failed.
    virtual void readText(std::string_view path, TextHandler done) = 0;
};

}
