// BridgeRequest: one command as the page's bridge posts it, checked for shape before anything else
// looks at it. The page is outside input: text of any size and shape may arrive.
#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace lexorb {

struct BridgeRequest {
    std::string key;
    std::string command;     // "plugin:<family>|<name>"
    nlohmann::json args;     // always an object

    // Above this a message is refused unread; no command of the host takes more than a URL.
    static constexpr std::size_t maxMessageBytes = 1 << 20;

    // A message is measured before it is read: `textUnits` is its length in UTF-16 code units (or
    // in bytes), never more than its UTF-8 bytes, so a message refused here would be refused whole.
    static Result<Ok> checkLength(std::size_t textUnits);

    // `message` is the JSON text {"key": text, "cmd": text, "args": object}; key and args may be
    // left out (a missing key is then empty, and refused by the bridge).
    static Result<BridgeRequest> parse(std::string_view message);
};

}
