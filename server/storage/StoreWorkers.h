// StoreWorkers: the threads that talk to the database, each with a connection of its own, so that no
// network thread ever waits for the disk or for PostgreSQL. Transactions that are waiting together run
// together (AccountStore::transactEach), so that under load a whole queue of them costs one commit.
//
// Work is queued per client (the address a request came from), and the clients take turns: a batch
// takes one transaction from each waiting client in turn, and stops once the time its transactions
// are expected to take (each client's recent average) passes a budget; a transaction far costlier
// than other clients' runs in a batch of its own (see takeBatch). A client that sends costly requests
// from many connections at once then delays another client's exchange by about one of them, not by
// all of its own queue. One client's jobs and transactions run in the order it posted them.
#pragma once

#include "server/storage/AccountStore.h"
#include "server/storage/StorageFailures.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lexorb::server {

class StoreWorkers {
public:
    using Opener = std::function<Result<std::unique_ptr<AccountStore>>()>;
    using Job = std::function<void(AccountStore&)>;
    using Finish = std::function<void(Result<Ok>)>;

    // What one batch of transactions may be expected to take: long enough that cheap exchanges still
    // share a commit by the dozen, short enough that a client waiting behind a batch barely notices.
    // Every exchange of a batch is answered after its common commit, so a client's wait is about two
    // budgets. SQLite commits cheaply (no flush to disk at each); PostgreSQL's works include their
    // round trips and its commits flush, so it takes a larger budget.
    static constexpr std::chrono::microseconds batchBudget { 3000 };
    static constexpr std::chrono::microseconds sqliteBatchBudget { 250 };
    static constexpr std::size_t maxTransactionsTogether = 64;
    static constexpr std::size_t finishesHandedTogether = 8;

    // Opens every connection before any thread starts, so a database that cannot be reached stops
    // the server at start-up rather than at its first request. One client may hold at most a quarter
    // of `maxQueued` (and at least one).
    [[nodiscard]] static Result<std::unique_ptr<StoreWorkers>> start(Opener const& open, int workerCount, std::size_t maxQueued,
        std::chrono::microseconds budget = batchBudget);
    ~StoreWorkers();

    // False when `maxQueued` jobs are waiting already, or the client's share of them: the database is
    // not keeping up, and the caller answers "busy" at once instead of letting the wait grow without
    // bound. The server's own jobs (health, hello counts) are posted as the client "".
    [[nodiscard]] bool post(Job job, std::string const& client = {});
    // Runs `work` in a transaction, maybe shared with other waiting ones, then `finish` with its
    // outcome once that transaction has ended: a work's writes are stored only if the outcome is Ok.
    // False, as post(), when the queue is full. `lockKey` names the row the work locks (its player):
    // a shared transaction runs its works in the order of their keys (keeping the posting order among
    // equal ones), so that two of them running at once, in two threads or two processes on one
    // PostgreSQL database, always take their locks in one order and can never deadlock.
    [[nodiscard]] bool postTransaction(AccountStore::Work work, Finish finish, std::string const& client = {}, std::string lockKey = {});
    // Runs every job already posted, then ends the threads. Later posts are refused.
    void stop();
    // Where the transactions' finishes run: by default on the database thread, after the commit. Given
    // `hand` (which runs a task on another thread), a batch's finishes are handed on in a few tasks,
    // so that the database thread goes on to its next batch at once and wakes another thread a few
    // times per batch rather than once per transaction. Set before the first post.
    using Hand = std::function<void(std::function<void()>)>;
    void finishElsewhere(Hand hand) { m_hand = std::move(hand); }
    // Tells the operator of a storage failure, once per kind. The outcomes of transactions are told
    // here already; a job tells its own. Safe from any thread.
    void reportFailure(Error const& error) { m_failures.report(error); }

    // Jobs and transactions waiting now.
    std::size_t queued();

private:
    StoreWorkers(std::vector<std::unique_ptr<AccountStore>> stores, std::size_t maxQueued, std::chrono::microseconds budget);
    void work(AccountStore& store);

    // A job, or a transaction with what follows it (then `job` is empty).
    struct Queued {
        Job job;
        AccountStore::Work work;
        Finish finish;
        std::string client;
        std::string lockKey;
    };
    struct Client {
        std::deque<Queued> waiting;
        double costMicros { 0 };   // recent average time of one of its transactions, once known
    };
    bool enqueue(Queued);
    void takeBatch(std::vector<Queued>&);
    void runTransactions(AccountStore&, std::vector<Queued>&);
    void noteCost(std::string const& client, std::chrono::steady_clock::duration took);

    std::vector<std::unique_ptr<AccountStore>> m_stores;
    std::size_t m_maxQueued;
    std::size_t m_maxQueuedPerClient;
    std::chrono::microseconds m_budget;
    StorageFailures m_failures;
    Hand m_hand;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, Client, std::less<>> m_clients;   // those with work waiting, and recent ones
    std::deque<std::string> m_turns;                        // clients with work waiting, next first
    std::size_t m_queued { 0 };
    double m_cheapestRecentMicros { 0 };   // what the cheapest client of late takes; see noteCost
    bool m_stopping { false };
    std::vector<std::thread> m_threads;
};

}
