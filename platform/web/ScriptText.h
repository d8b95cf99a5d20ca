// Strings the js-libraries hand to C++: made with malloc by the page's script, copied and freed here,
// so that each is freed exactly once and a null (the script had nothing) never reaches a std::string.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace lexorb::web {

// The text, or none when the script gave a null. Takes ownership either way.
inline std::optional<std::string> takeScriptText(char* text)
{
    if (!text)
        return std::nullopt;
    std::string copy = text;
    std::free(text);
    return copy;
}

// The same where a null means the script had nothing to say: an empty text.
inline std::string takeScriptTextOrEmpty(char* text)
{
    return takeScriptText(text).value_or(std::string {});
}

}
