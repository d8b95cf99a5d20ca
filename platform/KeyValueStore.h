// KeyValueStore: the device's persistent store of string keys and string values (JSON texts) that
// holds every record of the game. The page keeps it in the web view's local storage.
#pragma once

#include "base/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexorb {

// Every call may fail (a full or refusing store). Callers guard each one: a failing read counts as
// the defaults and a failing write is dropped, so the next write simply tries again.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // None when nothing is stored under the key; an error only when the store could not be read.
    virtual Result<std::optional<std::string>> read(std::string_view key) const = 0;
    // Replaces whatever the key held. On failure the store holds what it held before.
    virtual Result<Ok> write(std::string_view key, std::string_view value) = 0;
    // Removing a key that holds nothing succeeds.
    virtual Result<Ok> remove(std::string_view key) = 0;
    // Every key that holds a value, in no particular order.
    virtual Result<std::vector<std::string>> keys() const = 0;
};

}
