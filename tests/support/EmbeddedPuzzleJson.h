// The level and daily tables' JSON sources compiled into the tests (generated at build time), to
// check the packed tables against what they were packed from.
#pragma once

#include <string_view>

namespace lexorb::content {

std::string_view levelsJson();
std::string_view dailyJson();

}
