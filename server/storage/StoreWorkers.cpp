// The database threads; see StoreWorkers.h.
#include "server/storage/StoreWorkers.h"

#include <algorithm>
#include <pthread.h>
#include <optional>

namespace lexorb::server {

namespace {

// Clients remembered for their costs once they have nothing waiting, before the oldest are forgotten.
constexpr std::size_t rememberedClients = 4096;

}

Result<std::unique_ptr<StoreWorkers>> StoreWorkers::start(Opener const& open, int workerCount, std::size_t maxQueued,
    std::chrono::microseconds budget)
{
    std::vector<std::unique_ptr<AccountStore>> stores;
    for (int i = 0; i < std::max(1, workerCount); ++i) {
        auto store = open();
        if (!store)
            return store.error();
        stores.push_back(std::move(store).value());
    }
    return std::unique_ptr<StoreWorkers>(new StoreWorkers(std::move(stores), maxQueued, budget));
}

StoreWorkers::StoreWorkers(std::vector<std::unique_ptr<AccountStore>> stores, std::size_t maxQueued, std::chrono::microseconds budget)
    : m_stores(std::move(stores))
    , m_maxQueued(maxQueued)
    , m_maxQueuedPerClient(std::max<std::size_t>(1, maxQueued / 4))
    , m_budget(budget)
{
    for (auto& store : m_stores)
        m_threads.emplace_back([this, &store] {
            // Named for an operator's `top -H` and for profiles.
            pthread_setname_np(pthread_self(), "lexorb-database");
            work(*store);
        });
}

StoreWorkers::~StoreWorkers() { stop(); }

bool StoreWorkers::post(Job job, std::string const& client)
{
    return enqueue({ std::move(job), nullptr, nullptr, client, {} });
}

bool StoreWorkers::postTransaction(AccountStore::Work work, Finish finish, std::string const& client, std::string lockKey)
{
    return enqueue({ nullptr, std::move(work), std::move(finish), client, std::move(lockKey) });
}

std::size_t StoreWorkers::queued()
{
    std::lock_guard lock(m_mutex);
    return m_queued;
}

bool StoreWorkers::enqueue(Queued queued)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_queued >= m_maxQueued)
            return false;
        auto found = m_clients.find(queued.client);
        if (found == m_clients.end()) {
            if (m_clients.size() >= rememberedClients)
                std::erase_if(m_clients, [](auto const& entry) { return entry.second.waiting.empty(); });
            found = m_clients.emplace(queued.client, Client {}).first;
        }
        Client& client = found->second;
        if (client.waiting.size() >= m_maxQueuedPerClient)
            return false;
        if (client.waiting.empty())
            m_turns.push_back(queued.client);
        client.waiting.push_back(std::move(queued));
        ++m_queued;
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
    // The destructor calls stop() again after an explicit call; joinable() makes that second pass
    // do nothing. A job must not call stop(), as a thread cannot join itself.
    for (auto& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void StoreWorkers::takeBatch(std::vector<Queued>& taken)
{
    Client& first = m_clients.find(m_turns.front())->second;
    if (first.waiting.front().job) {
        // A job runs alone.
        taken.push_back(std::move(first.waiting.front()));
        first.waiting.pop_front();
    } else {
        // Transactions, one per client in turn, while the batch's expected time stays within budget;
        // the first is always taken, however costly, so that every client moves on. A costly one
        // runs alone: one expected to take more than a quarter of the budget and more than twice
        // what the cheapest client of late takes. That client then waits for one such, not for a
        // batch of them, and its own cheap exchange is not held to the end of one either; clients
        // alike in cost share their commits as ever. (On SQLite a full account's exchange takes
        // about 100 µs, two fifths of the budget; an ordinary one about a twentieth.)
        double const budget = static_cast<double>(m_budget.count());
        auto costly = [&](Client const& client) {
            return client.costMicros > budget / 4 && m_cheapestRecentMicros > 0 && client.costMicros > 2 * m_cheapestRecentMicros;
        };
        double expected = 0;
        bool alone = false;   // the batch holds one costly transaction, and nothing more
        for (bool tookAny = true; tookAny && !alone && taken.size() < maxTransactionsTogether;) {
            tookAny = false;
            for (std::string const& name : m_turns) {
                Client& client = m_clients.find(name)->second;
                if (client.waiting.empty() || client.waiting.front().job)
                    continue;
                bool runsAlone = costly(client);
                if (!taken.empty() && (runsAlone || expected + client.costMicros > budget))
                    continue;
                expected += client.costMicros;
                taken.push_back(std::move(client.waiting.front()));
                client.waiting.pop_front();
                tookAny = true;
                alone = runsAlone;
                if (alone || taken.size() >= maxTransactionsTogether)
                    break;
            }
        }
    }
    m_queued -= taken.size();
    // The next batch starts with the next client; clients with nothing left leave the turns.
    m_turns.push_back(std::move(m_turns.front()));
    m_turns.pop_front();
    std::erase_if(m_turns, [this](std::string const& name) { return m_clients.find(name)->second.waiting.empty(); });
}

void StoreWorkers::work(AccountStore& store)
{
    std::vector<Queued> taken;
    for (;;) {
        taken.clear();
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_queued > 0; });
            if (m_queued == 0)
                return;   // stopping, and nothing left to run
            takeBatch(taken);
            if (m_queued > 0)
                m_wake.notify_one();   // work for another thread
        }
        if (taken.front().job)
            taken.front().job(store);
        else
            runTransactions(store, taken);
    }
}

void StoreWorkers::runTransactions(AccountStore& store, std::vector<Queued>& transactions)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::size_t> order(transactions.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return transactions[a].lockKey < transactions[b].lockKey; });
    std::vector<Clock::duration> took(transactions.size(), Clock::duration::zero());
    std::vector<AccountStore::Work> works;
    works.reserve(transactions.size());
    for (std::size_t i : order)
        works.push_back([&work = transactions[i].work, &spent = took[i]](AccountTransaction& transaction) {
            auto started = Clock::now();
            Result<Ok> outcome = work(transaction);
            spent += Clock::now() - started;
            return outcome;
        });
    std::vector<Result<Ok>> outcomes = store.transactEach(works);
    {
        std::lock_guard lock(m_mutex);
        for (std::size_t i = 0; i < transactions.size(); ++i)
            noteCost(transactions[i].client, took[i]);
    }
    // Answered in the order posted.
    std::vector<std::optional<Result<Ok>>> byPosting(transactions.size());
    for (std::size_t k = 0; k < order.size() && k < outcomes.size(); ++k)
        byPosting[order[k]] = std::move(outcomes[k]);
    using Finished = std::vector<std::pair<Finish, Result<Ok>>>;
    auto finished = std::make_shared<Finished>();
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        Result<Ok> outcome = byPosting[i] ? std::move(*byPosting[i]) : Result<Ok> { Error { "the store gave no outcome" } };
        if (!outcome)
            m_failures.report(outcome.error());
        finished->emplace_back(std::move(transactions[i].finish), std::move(outcome));
        if (m_hand && (finished->size() == finishesHandedTogether || i + 1 == transactions.size())) {
            m_hand([finished] {
                for (auto& [finish, outcome] : *finished)
                    finish(std::move(outcome));
            });
            finished = std::make_shared<Finished>();
        }
    }
    for (auto& [finish, outcome] : *finished)
        finish(std::move(outcome));
}

void StoreWorkers::noteCost(std::string const& client, std::chrono::steady_clock::duration took)
{
    auto found = m_clients.find(client);
    if (found == m_clients.end())
        return;
    double micros = std::chrono::duration<double, std::micro>(took).count();
    double& cost = found->second.costMicros;
    cost = cost == 0 ? micros : 0.7 * cost + 0.3 * micros;
    // The least of the clients' costs, as each is noted, rising by a hundredth at every note: a cheap
    // client that has gone quiet stops counting after some hundreds of others' transactions.
    m_cheapestRecentMicros = m_cheapestRecentMicros == 0 ? cost : std::min(m_cheapestRecentMicros * 1.01, cost);
}

}
