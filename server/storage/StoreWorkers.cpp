// The database threads; see StoreWorkers.h.
#include "server/storage/StoreWorkers.h"

#include <algorithm>

namespace lexorb::server {

namespace {

constexpr std::size_t maxTransactionsTogether = 64;

}

Result<std::unique_ptr<StoreWorkers>> StoreWorkers::start(Opener const& open, int workerCount, std::size_t maxQueued)
{
    std::vector<std::unique_ptr<AccountStore>> stores;
    for (int i = 0; i < std::max(1, workerCount); ++i) {
        auto store = open();
        if (!store)
            return store.error();
        stores.push_back(std::move(store).value());
    }
    return std::unique_ptr<StoreWorkers>(new StoreWorkers(std::move(stores), maxQueued));
}

StoreWorkers::StoreWorkers(std::vector<std::unique_ptr<AccountStore>> stores, std::size_t maxQueued)
    : m_stores(std::move(stores))
    , m_maxQueued(maxQueued)
{
    for (auto& store : m_stores)
        m_threads.emplace_back([this, &store] { work(*store); });
}

StoreWorkers::~StoreWorkers() { stop(); }

bool StoreWorkers::post(Job job)
{
    return enqueue({ std::move(job), nullptr, nullptr });
}

bool StoreWorkers::postTransaction(AccountStore::Work work, Finish finish)
{
    return enqueue({ nullptr, std::move(work), std::move(finish) });
}

bool StoreWorkers::enqueue(Queued queued)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_jobs.size() >= m_maxQueued)
            return false;
        m_jobs.push_back(std::move(queued));
    }
    m_wake.notify_one();
    return true;
}

void StoreWorkers::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void StoreWorkers::work(AccountStore& store)
{
    std::vector<Queued> taken;
    for (;;) {
        taken.clear();
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;   // stopping, and nothing left to run
            // A job alone, or every transaction waiting at the front of the queue (up to a bound that
            // keeps the first one's wait short).
            do {
                taken.push_back(std::move(m_jobs.front()));
                m_jobs.pop_front();
            } while (!taken.back().job && taken.size() < maxTransactionsTogether && !m_jobs.empty() && !m_jobs.front().job);
        }
        if (taken.front().job)
            taken.front().job(store);
        else
            runTransactions(store, taken);
    }
}

void StoreWorkers::runTransactions(AccountStore& store, std::vector<Queued>& transactions)
{
    std::vector<AccountStore::Work> works;
    works.reserve(transactions.size());
    for (Queued& transaction : transactions)
        works.push_back(std::move(transaction.work));
    std::vector<Result<Ok>> outcomes = store.transactEach(works);
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        Result<Ok> outcome = i < outcomes.size() ? std::move(outcomes[i]) : Result<Ok> { Error { "the store gave no outcome" } };
        if (!outcome)
            m_failures.report(outcome.error());
        transactions[i].finish(std::move(outcome));
    }
}

}
