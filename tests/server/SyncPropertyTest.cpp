// Cloud sync as players and a bad network use it: the page's own sync client (SyncClient, MetaStore,
// PlayerIdentity) on several devices, against the real server program on SQLite, and on PostgreSQL
// behind two server processes. Devices earn and spend gems, switch their key on, type each other's
// keys, lose their record and reload; the network loses requests and answers, duplicates requests
// and holds originals back until after their retries. Whenever every device has had one clean
// exchange, no account has lost or gained a gem that its devices did not earn or spend there, and
// every device shows its account's balance.
//
// Eight fixed seeds run in ./test. LEXORB_SYNC_SEED=n replays one seed; LEXORB_SYNC_SECONDS=s runs new
// seeds until s seconds have passed (scripts/sync-property). A failure names its seed.
#include "base/SplitMix64.h"
#include "meta/sync/SyncClient.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace lexorb::server::testing {
namespace {

enum class Storage { Sqlite, Postgres };

class Servers {
public:
    Servers(Storage storage, int count)
    {
        if (storage == Storage::Postgres) {
            std::string whyNot;
            m_cluster = PostgresCluster::start(whyNot);
            if (!m_cluster)
                throw std::runtime_error(whyNot);
        }
        std::vector<std::string> arguments { "--access-log", "off", "--games", "lexorb" };
        if (m_cluster)
            arguments.insert(arguments.end(), { "--postgres", m_cluster->conninfo() });
        else
            arguments.insert(arguments.end(), { "--data", m_data.path() });
        for (int i = 0; i < count; ++i) {
            m_processes.push_back(std::make_unique<ServerProcess>(arguments));
            m_clients.push_back(std::make_unique<TestClient>(m_processes.back()->port()));
        }
    }

    // One POST to one of the processes; none when no answer came.
    std::optional<HttpResponse> post(std::string const& body, std::size_t process)
    {
        auto reply = m_clients.at(process % m_clients.size())->post("/api/sync", body);
        if (!reply)
            return std::nullopt;
        return HttpResponse { static_cast<int>(reply->status), reply->body };
    }
    std::size_t size() const { return m_clients.size(); }

private:
    TempFolder m_data;
    std::optional<PostgresCluster> m_cluster;
    std::vector<std::unique_ptr<ServerProcess>> m_processes;
    std::vector<std::unique_ptr<TestClient>> m_clients;
};

// Ids and epochs from the seed, so that a failing seed replays exactly.
class SeededRandom final : public SecureRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_random(seed) { }
    Result<Ok> fill(std::span<std::uint8_t> bytes) override
    {
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(m_random.next());
        return Ok {};
    }

private:
    SplitMix64 m_random;
};

// What the network does with one request: the client's wait always ends, with the answer or without.
enum class Fate { Deliver, LoseAnswer, LoseRequest, Duplicate, HoldBack };

// Requests of every device, in flight; the test decides when each arrives and what becomes of it.
struct Network {
    Servers& servers;
    SplitMix64& random;
    struct Waiting {
        std::string body;
        HttpClient::Done done;
    };
    std::deque<Waiting> waiting;     // the client is waiting for these
    std::vector<std::string> held;   // copies that arrive later, their answers going nowhere
    bool clean { false };            // every request arrives and is answered
    int sent { 0 };

    void settle(Waiting request)
    {
        ++sent;
        Fate fate = clean ? Fate::Deliver : static_cast<Fate>(random.below(5));
        if (!clean && random.below(3) != 0)
            fate = Fate::Deliver;   // most requests get through
        std::optional<HttpResponse> answer;
        switch (fate) {
        case Fate::Deliver:
            answer = servers.post(request.body, random.below(2));
            break;
        case Fate::LoseAnswer:
            (void)servers.post(request.body, random.below(2));
            break;
        case Fate::LoseRequest:
            break;
        case Fate::Duplicate:
            answer = servers.post(request.body, random.below(2));
            held.push_back(request.body);
            break;
        case Fate::HoldBack:
            held.push_back(request.body);
            break;
        }
        if (answer)
            request.done(*answer);
        else
            request.done(Error { "no answer" });
    }

    // Runs until no client waits: an answer may start the next request (a join's follow-up).
    void settleAll()
    {
        while (!waiting.empty()) {
            Waiting next = std::move(waiting.front());
            waiting.pop_front();
            settle(std::move(next));
        }
    }

    void deliverSomeHeld()
    {
        if (held.empty())
            return;
        std::size_t at = random.below(static_cast<std::uint32_t>(held.size()));
        (void)servers.post(held[at], random.below(2));
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
    }
};

class DeviceHttp final : public HttpClient {
public:
    explicit DeviceHttp(Network& network) : m_network(network) { }
    void get(std::string const&, Done done) override { done(Error { "not used" }); }
    void post(std::string const&, std::string const& body, PostOptions const&, Done done) override
    {
        m_network.waiting.push_back({ body, std::move(done) });
    }

private:
    Network& m_network;
};

constexpr char recordKey[] = "tarnel.vm.lexorb";

// One device: its storage survives reloads; its record may be lost.
struct Device {
    InMemoryKeyValueStore kv;
    SeededRandom random;
    PlayerIdentity identity { kv, random };
    DeviceHttp http;
    std::unique_ptr<MetaStore> store;
    std::unique_ptr<SyncClient> client;
    std::optional<SyncResult> result;

    Device(Network& network, std::uint64_t seed) : random(seed), http(network) { reload(); }

    void reload()
    {
        client.reset();
        store = std::make_unique<MetaStore>(kv, "lexorb", nullptr);
        client = std::make_unique<SyncClient>(identity, http, "https://games.example", "lexorb",
            SyncHost { .store = [this] { return store.get(); }, .knownItem = [](std::string_view) { return true; }, .merged = [] { } });
    }
    void sync(std::string join = {})
    {
        result.reset();
        client->sync({ .join = std::move(join), .keepalive = KeepAlive::No }, [this](SyncResult outcome) { result = outcome; });
    }
    MetaRecord const& record() const { return store->record(); }
};

// The test's own bookkeeping. Gems a device earns or spends are owed to the account it is linked to
// (none while its key is off) until the next check, when they join that account's expected balance.
// A record lost with gems still owed leaves its account a range: the lost request may have been taken.
struct Model {
    struct Expected {
        std::int64_t low { 0 }, high { 0 };
    };
    std::map<std::string, Expected> accounts;
    std::vector<std::int64_t> owed;
    // The least and most the device owed since the last check: an exchange whose answer was lost
    // may have settled any of the amounts in between.
    std::vector<std::int64_t> owedLow, owedHigh;
    std::vector<std::string> owedTo;   // empty: the key is off, the gems are the device's alone

    void change(std::size_t device, std::int64_t amount)
    {
        owed[device] += amount;
        owedLow[device] = std::min(owedLow[device], owed[device]);
        owedHigh[device] = std::max(owedHigh[device], owed[device]);
    }
    // The device's debts are settled with its account: `amount` of them exactly, or (a record lost)
    // all of them, by any amount it owed since the last check.
    void settle(std::size_t device, std::int64_t amount, bool exact)
    {
        Expected* expected = owedTo[device].empty() ? nullptr : &accounts[owedTo[device]];
        if (exact) {
            if (expected) {
                expected->low += amount;
                expected->high += amount;
            }
            owed[device] -= amount;
        } else {
            if (expected) {
                expected->low += owedLow[device];
                expected->high += owedHigh[device];
            }
            owed[device] = 0;
        }
        owedLow[device] = std::min<std::int64_t>(owed[device], 0);
        owedHigh[device] = std::max<std::int64_t>(owed[device], 0);
    }
};

std::string describe(std::vector<std::string> const& steps)
{
    std::ostringstream out;
    std::size_t first = steps.size() > 40 ? steps.size() - 40 : 0;
    for (std::size_t i = first; i < steps.size(); ++i)
        out << "  " << steps[i] << "\n";
    return out.str();
}

// One run of `steps` random steps; an empty text when every check held, else what failed.
struct RunCounts {
    int requests { 0 }, joins { 0 }, moves { 0 }, resets { 0 }, checks { 0 };
};

std::string runModel(Servers& servers, std::uint64_t seed, int steps, int deviceCount, RunCounts* counts = nullptr)
{
    SplitMix64 random(seed);
    Network network { servers, random };
    std::vector<std::unique_ptr<Device>> devices;
    Model model;
    for (int i = 0; i < deviceCount; ++i) {
        devices.push_back(std::make_unique<Device>(network, seed * 31 + static_cast<std::uint64_t>(i) + 1));
        model.owed.push_back(0);
        model.owedLow.push_back(0);
        model.owedHigh.push_back(0);
        model.owedTo.push_back({});
    }
    std::vector<std::string> log;
    auto say = [&](std::string line) { log.push_back(std::move(line)); };

    // What a device may spend without its account ever reaching 0 at the server, whatever order the
    // exchanges arrive in (a clamp at 0 would make gems): each other device of the account may have
    // sent the least it owed since the last check, and this one any amount down to what it will owe.
    auto spendable = [&](std::size_t spender) {
        std::string const& account = model.owedTo[spender];
        std::int64_t low = model.accounts[account].low + model.owed[spender];
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (i != spender && model.owedTo[i] == account)
                low += model.owedLow[i];
        return low;
    };

    auto check = [&]() -> std::string {
        network.clean = true;
        // One clean exchange each; a device whose exchange finds changes made meanwhile gets another.
        for (int round = 0; round < 3; ++round)
            for (auto& device : devices)
                if (device->identity.keyOn()) {
                    device->sync();
                    network.settleAll();
                    if (device->result != SyncResult::Ok)
                        return "a clean exchange did not succeed";
                }
        network.clean = false;
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (!model.owedTo[i].empty())
                model.settle(i, model.owed[i], true);
        std::map<std::string, std::int64_t> balances;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            Device& device = *devices[i];
            if (!device.identity.keyOn())
                continue;
            std::string account = device.identity.playerId();
            if (account != model.owedTo[i])
                return "device " + std::to_string(i) + " is linked to another account than it should be";
            if (device.record().pend != 0)
                return "device " + std::to_string(i) + " still owes " + std::to_string(device.record().pend);
            balances[account] = device.record().gems;
        }
        for (auto& [account, balance] : balances) {
            auto& expected = model.accounts[account];
            if (balance < expected.low || balance > expected.high)
                return "account " + account + " holds " + std::to_string(balance) + " where " + std::to_string(expected.low) + ".."
                    + std::to_string(expected.high) + " were expected";
            expected = { balance, balance };
        }
        // Every device of an account shows the same balance: each one was checked against it above.
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (devices[i]->identity.keyOn() && devices[i]->record().gems != balances[devices[i]->identity.playerId()])
                return "device " + std::to_string(i) + " shows another balance than its account";
        return {};
    };

    for (int step = 0; step < steps; ++step) {
        // Copies held back arrive at any time: late originals, duplicates.
        if (random.below(3) == 0)
            network.deliverSomeHeld();
        std::size_t at = random.below(static_cast<std::uint32_t>(devices.size()));
        Device& device = *devices[at];
        std::string name = "device " + std::to_string(at);
        // Earning, syncing and typing keys most often; losing a record or a device rarely.
        static constexpr int actionOfRoll[] = { 0, 0, 0, 2, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9, 10 };
        switch (actionOfRoll[random.below(std::size(actionOfRoll))]) {
        case 0: {
            std::int64_t amount = 1 + random.below(50);
            device.store->give(Reward::gems(amount));
            model.change(at, amount);
            say(name + " earns " + std::to_string(amount));
            break;
        }
        case 2: {
            std::int64_t room = model.owedTo[at].empty() ? device.record().gems : std::min(device.record().gems, spendable(at));
            if (room <= 0)
                break;
            std::int64_t amount = 1 + random.below(static_cast<std::uint32_t>(std::min<std::int64_t>(room, 60)));
            if (device.store->spend(amount)) {
                model.change(at, -amount);
                say(name + " spends " + std::to_string(amount));
            }
            break;
        }
        case 3:
            if (!device.identity.keyOn()) {
                device.identity.setKeyOn();
                model.owedTo[at] = device.identity.playerId();
                say(name + " switches its key on");
            }
            [[fallthrough]];
        case 4:
            say(name + " syncs");
            device.sync();
            network.settleAll();
            break;
        case 5: {
            Device& other = *devices[random.below(static_cast<std::uint32_t>(devices.size()))];
            if (!other.identity.keyOn() || !other.record().synced)
                break;
            std::string key = other.identity.playerId();
            MetaRecord const before = device.record();
            bool keyWasOn = device.identity.keyOn();
            // Settled with the current account first when it is owed something; else carried along.
            bool staysBehind = keyWasOn && (before.att > 0 || (before.synced && before.pend != 0));
            say(name + " types the key of " + key);
            device.sync(key);
            network.settleAll();
            if (counts && device.result == SyncResult::Ok)
                ++counts->joins;
            if (device.result == SyncResult::Ok && model.owedTo[at] != key) {
                // What the record had not settled goes to the joined account; the rest of what the
                // device owed was settled with the one it leaves.
                std::int64_t carried = staysBehind ? 0 : before.synced ? before.pend : before.gems;
                model.settle(at, model.owed[at] - carried, true);
                model.owedTo[at] = key;
                if (counts)
                    ++counts->moves;
            }
            break;
        }
        case 6:
            say(name + " reloads");
            device.reload();
            break;
        case 7:
            if (random.below(4) != 0)
                break;
            say(name + " loses its record");
            if (counts)
                ++counts->resets;
            (void)device.kv.write(recordKey, "{\"v\":2}");
            // A request of its still held by the network may yet be taken, or may already have been.
            for (auto& copy : network.held)
                (void)servers.post(copy, random.below(2));
            network.held.clear();
            model.settle(at, model.owed[at], false);
            device.reload();
            break;
        case 8:
            network.deliverSomeHeld();
            break;
        case 10:
            if (random.below(3) != 0)
                break;
            // A new device in the hands of a new player; the gems it held are gone with the old one.
            say(name + " is replaced by a new device");
            for (auto& copy : network.held)
                (void)servers.post(copy, random.below(2));
            network.held.clear();
            model.settle(at, model.owed[at], false);
            model.owedTo[at].clear();
            model.owed[at] = model.owedLow[at] = model.owedHigh[at] = 0;
            devices[at] = std::make_unique<Device>(network, random.next());
            break;
        case 9:
            if (random.below(3) == 0) {
                say("check");
                if (counts)
                    ++counts->checks;
                if (std::string failed = check(); !failed.empty())
                    return failed + "\n" + describe(log);
            }
            break;
        }
    }
    if (std::string failed = check(); !failed.empty())
        return failed + "\n" + describe(log);
    if (counts)
        counts->requests += network.sent;
    return {};
}

std::optional<std::uint64_t> environmentNumber(char const* name)
{
    char const* text = std::getenv(name);
    if (!text || !*text)
        return std::nullopt;
    return std::strtoull(text, nullptr, 10);
}

class SyncProperty : public ::testing::TestWithParam<Storage> { };

TEST_P(SyncProperty, NoGemIsLostOrCountedTwice)
{
    Servers servers(GetParam(), GetParam() == Storage::Postgres ? 2 : 1);
    int const steps = 1500;
    if (auto seed = environmentNumber("LEXORB_SYNC_SEED")) {
        std::string failed = runModel(servers, *seed, steps, 2 + static_cast<int>(*seed % 4));
        EXPECT_TRUE(failed.empty()) << "seed " << *seed << ": " << failed;
        return;
    }
    auto budget = environmentNumber("LEXORB_SYNC_SECONDS");
    if (!budget) {
        // A late original with a lost retry between is rare; a few seeds meet it and the rest.
        RunCounts counts;
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            std::string failed = runModel(servers, seed, steps, 2 + static_cast<int>(seed % 4), &counts);
            ASSERT_TRUE(failed.empty()) << "seed " << seed << ": " << failed;
        }
        std::printf("%d requests, %d joins (%d to another account), %d records lost, %d checks\n", counts.requests, counts.joins,
            counts.moves, counts.resets, counts.checks);
        return;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(*budget);
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    int runs = 0;
    while (std::chrono::steady_clock::now() < until) {
        ++seed;
        ++runs;
        std::string failed = runModel(servers, seed, steps, 2 + static_cast<int>(seed % 4));
        ASSERT_TRUE(failed.empty()) << "seed " << seed << ": " << failed;
    }
    std::printf("%d runs of %d steps held\n", runs, steps);
}

INSTANTIATE_TEST_SUITE_P(, SyncProperty, ::testing::Values(Storage::Sqlite, Storage::Postgres),
    [](::testing::TestParamInfo<Storage> const& info) { return info.param == Storage::Sqlite ? "Sqlite" : "Postgres"; });

}
}
