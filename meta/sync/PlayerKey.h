// PlayerKey: the forms of the player key. A player id is `tk_` + 20 characters of keyAlphabet (made on
// a device) or `tp_` + 24 of a-z and 0-9 (issued by the server); the player sees it as "TAR-" and
// upper-case groups, and may type it back in almost any spelling.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexorb {

// Crockford's Base32 in lower case: no i, l, o or u, which a reader mistakes for 1, 1, 0 and v.
inline constexpr std::string_view keyAlphabet = "0123456789abcdefghjkmnpqrstvwxyz";
inline constexpr std::string_view generatedIdPrefix = "tk_";
inline constexpr std::string_view issuedIdPrefix = "tp_";
inline constexpr std::size_t generatedIdLength = 20;
inline constexpr std::size_t issuedIdLength = 24;
inline constexpr std::size_t deviceIdLength = 12;

bool isGeneratedPlayerId(std::string_view);
bool isIssuedPlayerId(std::string_view);
bool isPlayerId(std::string_view);
bool isDeviceId(std::string_view);

// "TAR-" and the id's body in upper case, in groups of 5 (a generated id) or 6 (any other length),
// the last group possibly shorter.
std::string displayKey(std::string_view playerId);

// The player id of a typed key, or none when the text is not a key. Case, white space, "-", "_" and
// "." do not matter, a leading "TAR" is optional, and O, I, L, U count as 0, 1, 1, V.
std::optional<std::string> normaliseKey(std::string_view typed);

}
