// The word list compiled into tools, tests and benchmarks (generated at build time).
#pragma once

#include <string_view>

namespace lexorb::content {

std::string_view embeddedWordList();

}
