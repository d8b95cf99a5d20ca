// Any three texts in an account's stored game state columns: the direct reader gives what the JSON
// tree gives (the same state or the same error), and every state the tree reads is written as dump()
// writes it and read back directly to itself. The input's three texts are separated by a 0xF5 byte,
// which no UTF-8 text holds.
#include "server/sync/StoredStateReader.h"
#include "server/sync/StoredStateWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace lexorb::server;

void require(bool condition, char const* broken)
{
    if (condition)
        return;
    std::fprintf(stderr, "stored state fuzz: %s\n", broken);
    std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<char const*>(data), size);
    std::string_view texts[3];
    for (std::string_view& text : texts) {
        std::size_t end = input.find('\xf5');
        text = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }

    auto expected = gameStateFromColumns(texts[0], texts[1], texts[2]);
    auto read = readStoredState(texts[0], texts[1], texts[2]);
    require(read.isOk() == expected.isOk(), "the direct reader and the tree disagree on whether the texts hold a state");
    if (!expected) {
        require(read.error() == expected.error(), "the direct reader refuses with another error than the tree");
        require(!readWrittenState(texts[0], texts[1], texts[2]), "read directly what the tree refuses");
        return 0;
    }
    require(read.value() == expected.value(), "the direct reader reads another state than the tree");
    if (auto direct = readWrittenState(texts[0], texts[1], texts[2]))
        require(*direct == expected.value(), "read directly to another state than the tree's");

    GameState const& state = expected.value();
    std::string inv = storedInvText(state), seasons = storedSeasonsText(state), daily = storedDailyText(state);
    require(inv == invToJson(state).dump(), "the items are written otherwise than dump() writes them");
    require(seasons == seasonsToJson(state).dump(), "the seasons are written otherwise than dump() writes them");
    require(daily == dailyToJson(state).dump(), "the calendar is written otherwise than dump() writes it");
    auto again = readWrittenState(inv, seasons, daily);
    require(again.has_value(), "a written state is not read directly");
    require(*again == state, "a written state reads back as another");
    return 0;
}
