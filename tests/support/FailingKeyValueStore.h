// FailingKeyValueStore: passes every call to a real store until the test makes reads or writes fail,
// like a full or refusing local storage. Counts the writes it was asked for, failed ones included.
#pragma once

#include "platform/KeyValueStore.h"

namespace lexorb::testing {

enum class StoreFault { None, Reads, Writes, ReadsAndWrites };

class FailingKeyValueStore final : public KeyValueStore {
public:
    // `inner` must outlive this store; a failing call leaves it untouched.
    explicit FailingKeyValueStore(KeyValueStore& inner) : m_inner(inner) { }

    Result<std::optional<std::string>> read(std::string_view key) const override
    {
        if (readsFail())
            return Error { "read refused" };
        return m_inner.read(key);
    }

    Result<Ok> write(std::string_view key, std::string_view value) override
    {
        ++writeCalls;
        if (writesFail())
            return Error { "store full" };
        return m_inner.write(key, value);
    }

    Result<Ok> remove(std::string_view key) override
    {
        if (writesFail())
            return Error { "remove refused" };
        return m_inner.remove(key);
    }

    Result<std::vector<std::string>> keys() const override
    {
        if (readsFail())
            return Error { "listing refused" };
        return m_inner.keys();
    }

    StoreFault fault { StoreFault::None };
    int writeCalls { 0 };

private:
    bool readsFail() const { return fault == StoreFault::Reads || fault == StoreFault::ReadsAndWrites; }
    bool writesFail() const { return fault == StoreFault::Writes || fault == StoreFault::ReadsAndWrites; }

    KeyValueStore& m_inner;
};

}
