// Characters an address handed to the desktop may not carry, by Unicode category.
#include "host/UrlText.h"

#include <gtest/gtest.h>

namespace lexorb {
namespace {

// The samples sit mostly on the edges of refused ranges, so a bound that is off by one shows up.
TEST(UrlText, RefusesControlFormatAndSeparatorCharactersOnly)
{
    for (char32_t refused : { U'\0', U'\t', U' ', U'\x7f', U'\x85', U'\x9f', U'\xa0', U'\xad', U'\u061c', U'\u1680', U'\u180e',
             U'\u2000', U'\u200a', U'\u200b', U'\u200f', U'\u2028', U'\u2029', U'\u202a', U'\u202f', U'\u205f',
             U'\u2060', U'\u2066', U'\u206f', U'\u3000', U'\ufeff', U'\ufffb', U'\U000110bd', U'\U0001d173',
             U'\U000e0001', U'\U000e007f' })
        EXPECT_TRUE(UrlText::isRefusedCharacter(refused)) << std::hex << static_cast<unsigned>(refused);
    // Mostly close neighbours of refused characters: U+2010 follows U+200F, U+3001 follows U+3000,
    // U+FFFC follows U+FFFB and U+E0080 follows U+E007F.
    for (char32_t allowed : { U'!', U'a', U'~', U'\xa1', U'\xe9', U'\u05ff', U'\u2010', U'\u2030', U'\u3001', U'\ufffc',
             U'\U0001f600', U'\U000e0080' })
        EXPECT_FALSE(UrlText::isRefusedCharacter(allowed)) << std::hex << static_cast<unsigned>(allowed);
}

}
}
