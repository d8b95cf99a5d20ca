// StorageFailures: the storage's failures, told to the operator on standard error once per kind with
// its reason, so that a full disk says so at the first failed write and does not fill the log while
// every write after it fails the same way.
#pragma once

#include "base/Result.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace lexorb::server {

class StorageFailures {
public:
    using Write = std::function<void(std::string const& line)>;

    // By default the lines go to standard error.
    explicit StorageFailures(Write write = {});

    // Safe from any thread.
    void report(Error const& error);

    // The kind of a failure: its reason without what was being done ("running a statement: database
    // or disk is full" is of the kind "database or disk is full"), on one line.
    static std::string kindOf(std::string const& message);

private:
    Write m_write;
    std::mutex m_mutex;
    std::set<std::string> m_told;
};

}
