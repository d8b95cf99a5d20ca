// Version order; see VersionOrder.h.
#include "base/VersionOrder.h"

#include <charconv>
#include <limits>

namespace lexorb {

namespace {

// A piece that is all digits, read as a number; none for anything else ("3-beta", "", "+1").
std::optional<unsigned long> wholePiece(std::string_view piece)
{
    if (piece.empty())
        return std::nullopt;
    unsigned long value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc {} || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

// The first three pieces of a version text, each 0 when missing or not a number.
SemanticVersion leadingPieces(std::string_view text)
{
    SemanticVersion pieces { 0, 0, 0 };
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        std::size_t dot = text.find('.');
        pieces[index] = wholePiece(text.substr(0, dot)).value_or(0);
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return pieces;
}

}

bool newerVersion(std::string_view a, std::string_view b)
{
    return leadingPieces(a) > leadingPieces(b);
}

std::optional<SemanticVersion> parseSemanticVersion(std::string_view text)
{
    SemanticVersion version {};
    for (std::size_t index = 0; index < version.size(); ++index) {
        std::size_t dot = text.find('.');
        bool last = index + 1 == version.size();
        if (last != (dot == std::string_view::npos))
            return std::nullopt;
        auto piece = wholePiece(text.substr(0, dot));
        if (!piece)
            return std::nullopt;
        version[index] = *piece;
        text.remove_prefix(last ? text.size() : dot + 1);
    }
    return version;
}

}
