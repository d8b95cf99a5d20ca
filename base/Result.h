// Result<T>: a value or the reason there is none. Used where outside input or a platform call can fail;
// the wasm toolchain's standard library has no std::expected, so this is ours.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace lexorb {

struct Error {
    std::string message;
    bool operator==(Error const&) const = default;
};

// The value of a Result<Ok>: the call did what it was asked and has nothing to hand back.
struct Ok {
    bool operator==(Ok const&) const = default;
};

template<typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) { }
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) { }

    bool isOk() const { return m_state.index() == 0; }
    explicit operator bool() const { return isOk(); }

    T& value() & { assert(isOk() && "Result::value() on an error"); return std::get<0>(m_state); }
    T const& value() const& { assert(isOk() && "Result::value() on an error"); return std::get<0>(m_state); }
    T&& value() && { assert(isOk() && "Result::value() on an error"); return std::get<0>(std::move(m_state)); }
    Error const& error() const { assert(!isOk() && "Result::error() on a value"); return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

}
