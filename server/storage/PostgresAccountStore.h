// PostgresAccountStore: the shared storage, for several server processes behind a load balancer on
// one PostgreSQL database. An exchange locks its account's row (SELECT … FOR UPDATE), so exchanges of
// one account from any process run one after the other, and exchanges of different accounts in
// parallel. Transactions waiting together share one transaction and one commit (one flush of the
// log for all), each inside a savepoint: one that fails, a lock wait that ends in a deadlock say,
// leaves no trace while the others are stored.
#pragma once

#include "server/storage/AccountStore.h"

#include <chrono>
#include <memory>
#include <string>

struct pg_conn;

namespace lexorb::server {

class PostgresAccountStore final : public AccountStore {
public:
    // `conninfo` is a libpq connection string or URI ("host=/tmp/pg dbname=lexorb"). Creates the
    // tables when missing; several processes starting at once take turns at it.
    // Every statement, and each connection made, gets `timeout`: a database that takes longer (a
    // held lock, a frozen process) fails it, and the request gets its 503 in bounded time.
    [[nodiscard]] static Result<std::unique_ptr<PostgresAccountStore>> open(std::string const& conninfo,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    ~PostgresAccountStore() override;

    Result<Ok> transact(Work const& work) override;
    std::vector<Result<Ok>> transactEach(std::vector<Work> const& works) override;
    Result<Ok> addHelloCounts(std::vector<HelloCount> const& counts) override;
    Result<std::vector<HelloCount>> helloCounts(std::string const& day) override;
    Result<Ok> ping() override;

private:
    PostgresAccountStore(pg_conn* connection, std::chrono::milliseconds timeout);
    Result<Ok> prepareSession();
    Result<Ok> prepareStatements();
    // A connection the database dropped (a restart, say) is opened again before the next use.
    Result<Ok> reconnectIfLost();

    pg_conn* m_connection { nullptr };
    std::chrono::milliseconds m_timeout;
};

}
