// UrlText: reading an address that is about to reach another program. Decodes its UTF-8 and names
// the characters no address handed to the desktop may carry, whatever their encoding.
#pragma once

#include "base/Result.h"

#include <string_view>

namespace lexorb {

class UrlText {
public:
    // Unicode control (Cc), format (Cf), line and paragraph separators (Zl, Zp) and space separators
    // (Zs, the ASCII space included): invisible or layout-changing characters that let an address
    // look like one thing and be read by its handler as another.
    static bool isRefusedCharacter(char32_t);

    // Ok when `text` is well-formed UTF-8 free of refused characters; otherwise an error naming the
    // first offending code point.
    static Result<Ok> checkCharacters(std::string_view text);

    // The header field names of a mailto address's query ("subject", "body", …), percent-decoded and
    // lower-cased; true when one of them asks the mail program to attach a file.
    static bool mailtoAsksForAttachment(std::string_view url);
};

}
