// HookText: the JSON texts the debug hooks hand to the page's script, which frees each with `_free`.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <string>

namespace lexorb {

// Compact text; broken UTF-8 that code put into a string is replaced rather than thrown over.
inline char* scriptOwnedJsonText(nlohmann::ordered_json const& value)
{
    std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}
