// StoreWorkers: the threads that talk to the database, each with a connection of its own, so that no
// network thread ever waits for the disk or for PostgreSQL. Jobs run in the order they were posted;
// transactions that are waiting together run together (AccountStore::transactEach), so that under
// load a whole queue of them costs one commit.
#pragma once

#include "server/storage/AccountStore.h"
#include "server/storage/StorageFailures.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lexorb::server {

class StoreWorkers {
public:
    using Opener = std::function<Result<std::unique_ptr<AccountStore>>()>;
    using Job = std::function<void(AccountStore&)>;
    using Finish = std::function<void(Result<Ok>)>;

    // Opens every connection before any thread starts, so a database that cannot be reached stops
    // the server at start-up rather than at its first request.
    [[nodiscard]] static Result<std::unique_ptr<StoreWorkers>> start(Opener const& open, int workerCount, std::size_t maxQueued);
    ~StoreWorkers();

    // False when `maxQueued` jobs are waiting already: the database is not keeping up, and the caller
    // answers "busy" at once instead of letting the wait grow without bound.
    [[nodiscard]] bool post(Job job);
    // Runs `work` in a transaction, maybe shared with other waiting ones, then `finish` with its
    // outcome once that transaction has ended: a work's writes are stored only if the outcome is Ok.
    // False, as post(), when the queue is full.
    [[nodiscard]] bool postTransaction(AccountStore::Work work, Finish finish);
    // Runs every job already posted, then ends the threads. Later posts are refused.
    void stop();
    // Tells the operator of a storage failure, once per kind. The outcomes of transactions are told
    // here already; a job tells its own. Safe from any thread.
    void reportFailure(Error const& error) { m_failures.report(error); }

private:
    StoreWorkers(std::vector<std::unique_ptr<AccountStore>> stores, std::size_t maxQueued);
    void work(AccountStore& store);

    std::vector<std::unique_ptr<AccountStore>> m_stores;
    std::size_t m_maxQueued;
    StorageFailures m_failures;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // A job, or a transaction with what follows it (then `job` is empty).
    struct Queued {
        Job job;
        AccountStore::Work work;
        Finish finish;
    };
    bool enqueue(Queued);
    void runTransactions(AccountStore&, std::vector<Queued>&);

    std::deque<Queued> m_jobs;
    bool m_stopping { false };
    std::vector<std::thread> m_threads;
};

}
