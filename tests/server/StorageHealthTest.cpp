// The server's health and storage failures as an operator meets them: /healthz answers 503 as soon as
// writes cannot succeed (a full disk, a read-only database), each kind of failure is logged once with
// its reason, and a data folder that cannot be written stops the start with that said.
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace lexorb::server::testing {
namespace {

// A tmpfs of 2 MB on a fresh folder. Mounting takes root; without it the tests that need one skip.
class SmallDisk {
public:
    SmallDisk() { m_mounted = std::system(("mount -t tmpfs -o size=2m lexorb-test " + m_folder.path() + " 2>/dev/null").c_str()) == 0; }
    ~SmallDisk()
    {
        if (m_mounted)
            (void)std::system(("umount -l " + m_folder.path()).c_str());
    }
    bool mounted() const { return m_mounted; }
    std::string const& path() const { return m_folder.path(); }
    bool makeReadOnly() { return std::system(("mount -o remount,ro " + m_folder.path()).c_str()) == 0; }
    // One file of it read-only, by a read-only mount of the file over itself (root may write any file
    // whatever its mode). Unmounting the disk takes this mount with it.
    bool makeReadOnly(std::string const& file)
    {
        return std::system(("mount --bind " + file + " " + file + " && mount -o remount,bind,ro " + file).c_str()) == 0;
    }
    // Writes a file until the disk refuses more.
    void fill()
    {
        std::ofstream filler(path() + "/filler", std::ios::binary);
        std::string block(64 * 1024, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) { }
    }
    void unfill() { std::filesystem::remove(path() + "/filler"); }

private:
    TempFolder m_folder;
    bool m_mounted { false };
};

std::string const syncBody = R"({"game":"lexorb","player":"tk_0123456789abcdefghjk","device":"devone000001","seq":1,"delta":3})";

unsigned healthStatus(unsigned short port)
{
    auto reply = TestClient(port).get("/healthz");
    return reply ? reply->status : 0u;
}

// The status /healthz settles on within a few seconds (a database may take a moment to change).
unsigned healthBecomes(unsigned short port, unsigned wanted)
{
    unsigned status = 0;
    for (int i = 0; i < 50 && status != wanted; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        status = healthStatus(port);
    }
    return status;
}

std::size_t countOf(std::string const& text, std::string const& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(StorageHealth, AFullDiskFailsHealthAndIsLoggedOnce)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ServerProcess server({ "--data", disk.path() + "/data", "--access-log", "off" });
    EXPECT_EQ(healthStatus(server.port()), 200u);
    auto synced = TestClient(server.port()).post("/api/sync", syncBody);
    ASSERT_TRUE(synced);
    EXPECT_EQ(synced->status, 200u);

    disk.fill();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(healthStatus(server.port()), 503u);
    std::string log = server.output();
    EXPECT_EQ(countOf(log, "storage failure"), 1u) << log;
    EXPECT_NE(log.find("is full"), std::string::npos) << log;

    disk.unfill();
    EXPECT_EQ(healthStatus(server.port()), 200u);
}

TEST(StorageHealth, AReadOnlyDataFolderOrDatabaseFileStopsTheStartAndSaysSo)
{
    struct Case {
        char const* what;
        std::function<bool(SmallDisk&, std::string const& data)> makeReadOnly;
        std::string said;   // after the data folder's path
    };
    std::vector<Case> const cases {
        { "the data folder", [](SmallDisk& disk, std::string const&) { return disk.makeReadOnly(); }, " is on a read-only file system" },
        { "the database file", [](SmallDisk& disk, std::string const& data) { return disk.makeReadOnly(data + "/lexorb.sqlite3"); },
            "/lexorb.sqlite3 is on a read-only file system" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk;
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        std::string data = disk.path() + "/data";
        std::vector<std::string> arguments { "--data", data, "--access-log", "off" };
        {
            ServerProcess first(arguments);   // makes the database
            EXPECT_EQ(healthStatus(first.port()), 200u);   // once it answers, it also stops on SIGTERM
            ASSERT_EQ(first.stop(), 0);
        }
        ASSERT_TRUE(c.makeReadOnly(disk, data));
        try {
            ServerProcess second(arguments);
            ADD_FAILURE() << "the server started, its health " << healthStatus(second.port());
        } catch (std::runtime_error const& error) {
            EXPECT_NE(std::string(error.what()).find(std::string(c.what) + " " + data + c.said), std::string::npos) << error.what();
        }
    }
}

// Runs one statement on the cluster, outside the server.
bool runSql(std::string const& conninfo, char const* sql)
{
    PGconn* connection = PQconnectdb(conninfo.c_str());
    PGresult* result = PQexec(connection, sql);
    bool ran = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    PQfinish(connection);
    return ran;
}

TEST(StorageHealth, APostgresThatTurnsReadOnlyFailsHealthAndIsLoggedOnce)
{
    std::string whyNot;
    auto cluster = PostgresCluster::start(whyNot);
    if (!cluster)
        GTEST_SKIP() << whyNot;
    ServerProcess server({ "--postgres", cluster->conninfo(), "--store-workers", "2", "--access-log", "off" });
    EXPECT_EQ(healthStatus(server.port()), 200u);

    ASSERT_TRUE(runSql(cluster->conninfo(), "ALTER SYSTEM SET default_transaction_read_only = on"));
    ASSERT_TRUE(runSql(cluster->conninfo(), "SELECT pg_reload_conf()"));
    EXPECT_EQ(healthBecomes(server.port(), 503u), 503u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(healthStatus(server.port()), 503u);
    auto refused = TestClient(server.port()).post("/api/sync", syncBody);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503u);
    std::string log = server.output();
    EXPECT_EQ(countOf(log, "read-only transaction"), 1u) << log;

    ASSERT_TRUE(runSql(cluster->conninfo(), "ALTER SYSTEM RESET default_transaction_read_only"));
    ASSERT_TRUE(runSql(cluster->conninfo(), "SELECT pg_reload_conf()"));
    EXPECT_EQ(healthBecomes(server.port(), 200u), 200u);
}


// Whether the answer came, and how long it took.
struct Timed {
    unsigned status { 0 };
    double seconds { 0 };
};

Timed timed(std::function<std::optional<Reply>()> const& request)
{
    auto start = std::chrono::steady_clock::now();
    auto reply = request();
    return { reply ? reply->status : 0u, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() };
}

TEST(StorageHealth, AFrozenPostgresIsAnswered503WithinTheTimeOut)
{
    std::string whyNot;
    auto cluster = PostgresCluster::start(whyNot);
    if (!cluster)
        GTEST_SKIP() << whyNot;
    ServerProcess server({ "--postgres", cluster->conninfo(), "--store-workers", "2", "--db-timeout-ms", "500", "--access-log", "off" });
    auto synced = TestClient(server.port()).post("/api/sync", syncBody);
    ASSERT_TRUE(synced);
    ASSERT_EQ(synced->status, 200u);

    PGconn* holder = PQconnectdb(cluster->conninfo().c_str());
    struct Freeze {
        char const* what;
        std::function<void()> freeze, thaw;
    };
    auto signalAll = [&](int signal) {
        for (int pid : cluster->processes())
            ::kill(pid, signal);
    };
    // Whatever fails below, the cluster is not left stopped (it could not be shut down then).
    struct ThawAtEnd {
        std::function<void(int)> signalAll;
        ~ThawAtEnd() { signalAll(SIGCONT); }
    } thawAtEnd { signalAll };
    std::vector<Freeze> const freezes {
        { "a lock held by another session",
            [&] { PQclear(PQexec(holder, "BEGIN; LOCK TABLE accounts, health_checks IN ACCESS EXCLUSIVE MODE")); },
            [&] { PQclear(PQexec(holder, "COMMIT")); } },
        { "every process of the cluster stopped", [&] { signalAll(SIGSTOP); }, [&] { signalAll(SIGCONT); } },
    };
    for (Freeze const& f : freezes) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(healthBecomes(server.port(), 200u), 200u);
        f.freeze();
        for (int i = 0; i < 2; ++i) {
            Timed health = timed([&] { return TestClient(server.port()).get("/healthz"); });
            EXPECT_EQ(health.status, 503u);
            EXPECT_LT(health.seconds, 3.0);
            Timed sync = timed([&] { return TestClient(server.port()).post("/api/sync", syncBody); });
            EXPECT_EQ(sync.status, 503u);
            EXPECT_LT(sync.seconds, 3.0);
        }
        f.thaw();
        // The workers come back: a connection given up on is made again. The syncs given up on above
        // may still be ahead in the queue, so the first answers after the thaw may yet be 503.
        EXPECT_EQ(healthBecomes(server.port(), 200u), 200u);
        unsigned syncStatus = 0;
        for (int i = 0; i < 50 && syncStatus != 200u; ++i) {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            auto after = TestClient(server.port()).post("/api/sync", syncBody);
            syncStatus = after ? after->status : 0u;
        }
        EXPECT_EQ(syncStatus, 200u);
    }
    PQfinish(holder);
}

}
}
