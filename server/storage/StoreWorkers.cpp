// The database threads; see StoreWorkers.h.
#include "server/storage/StoreWorkers.h"

#include <algorithm>

namespace lexorb::server {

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
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_jobs.size() >= m_maxQueued)
            return false;
        m_jobs.push_back(std::move(job));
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
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;   // stopping, and nothing left to run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job(store);
    }
}

}
