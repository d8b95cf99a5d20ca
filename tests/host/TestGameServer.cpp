// The tests' game server; see TestGameServer.h.
#include "tests/host/TestGameServer.h"

#include <curl/curl.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// posix_spawn takes the child's environment as an argument, and this hands on our own. It has to
// be declared outside the namespace, or it would name another variable.
extern char** environ;

namespace lexorb::test {

namespace {

Result<Ok> runQuietly(std::vector<std::string> arguments, std::string const& folder)
{
    // The commands use bare file names, so they must run inside `folder`; with && a failed cd runs
    // nothing. Each word stands in single quotes, so neither the folder nor an argument may
    // contain one.
    std::string command = "cd '" + folder + "' &&";
    for (auto const& argument : arguments)
        command += " '" + argument + "'";
    command += " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return Error { "failed: " + command };
    return Ok {};
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* text)
{
    static_cast<std::string*>(text)->append(data, size * count);
    // curl treats any other count than the one it passed as a write error and ends the transfer.
    return size * count;
}

}

Result<TestGameServer> TestGameServer::start(std::string const& program, std::string const& folder, std::string const& hostName)
{
    // Clients check the host name against subjectAltName. The unnamed stream is closed at the end
    // of this statement, so the file is complete before openssl reads it.
    std::ofstream(folder + "/server.ext") << "subjectAltName=DNS:" << hostName << "\nextendedKeyUsage=serverAuth\n";
    // The order matters: the CA's key and certificate first, then the server's key and request,
    // then the signing, which reads all of them. -nodes leaves the keys without a passphrase, so
    // nothing stops to ask for one.
    std::vector<std::vector<std::string>> steps {
        { "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=lexorb test CA", "-keyout", "ca.key", "-out", "ca.pem" },
        { "openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + hostName, "-keyout", "server.key", "-out", "server.csr" },
        { "openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days", "2",
            "-extfile", "server.ext", "-out", "server.pem" },
    };
    for (auto const& step : steps)
        if (auto made = runQuietly(step, folder); !made)
            return made.error();

    // Its pid is -1 until the child exists, so an early return has no process to stop.
    TestGameServer server;
    server.m_folder = folder;
    server.m_hostName = hostName;
    std::string outPath = folder + "/server-stdout.txt";
    std::vector<std::string> arguments { program, "--port", "0", "--data", folder + "/data", "--tls-cert", folder + "/server.pem",
        "--tls-key", folder + "/server.key", "--access-log", "off" };
    // These pointers lead into `arguments`, which must stay unchanged until the spawn. The list
    // ends with a null pointer, as exec expects.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With a file instead of a pipe the server cannot block on output nobody reads. O_TRUNC
    // removes what an earlier run in the same folder said, which could otherwise give an old port.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return Error { "could not start " + program };
    // From here on, leaving by an error lets the destructor stop the child.
    server.m_pid = child;

    std::regex const listening(R"(listening on https://[^:]+:(\d+)/)");
    // 200 rounds of 50 ms wait about 10 seconds. The file is opened anew each time and read from
    // its start.
    for (int waited = 0; waited < 200; ++waited) {
        std::ifstream out(outPath);
        std::stringstream text;
        text << out.rdbuf();
        std::string said = text.str();
        if (std::smatch found; std::regex_search(said, found, listening)) {
            server.m_port = static_cast<unsigned short>(std::stoi(found[1]));
            return server;
        }
        // WNOHANG returns 0 while the server runs. Once it has been reaped its pid may go to
        // another process, so the pid is reset before the destructor can signal it.
        if (waitpid(child, nullptr, WNOHANG) == child) {
            server.m_pid = -1;
            return Error { "the server ended at start: " + said };
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Error { "the server did not say it was listening" };
}

TestGameServer::TestGameServer(TestGameServer&& other) noexcept
    : m_folder(std::move(other.m_folder))
    , m_hostName(std::move(other.m_hostName))
    , m_pid(other.m_pid)
    , m_port(other.m_port)
{
    // Only one object may own the process; otherwise the moved-from one would stop the server when
    // it is destroyed.
    other.m_pid = -1;
}

TestGameServer::~TestGameServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // Waiting leaves no zombie and means the server has ended before a caller removes its
        // folder.
        waitpid(m_pid, nullptr, 0);
    }
}

Result<ServerAnswer> TestGameServer::sync(nlohmann::json const& request) const
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return Error { "curl_easy_init failed" };
    std::string const url = "https://" + m_hostName + ":" + std::to_string(m_port) + "/api/sync";
    std::string const body = request.dump();
    std::string const caPath = m_folder + "/ca.pem";
    curl_slist* resolve = curl_slist_append(nullptr, (m_hostName + ":" + std::to_string(m_port) + ":127.0.0.1").c_str());
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_CAINFO, caPath.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl keeps this pointer without copying the text, so `body` must live until the transfer is
    // over. Setting it also makes the request a POST.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Must be read before the handle is cleaned up; it stays 0 when no answer came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
    curl_easy_cleanup(curl);
    // Only a failed transfer is an error. An answer of 404 or 500 is returned with its status for
    // the test to judge.
    if (code != CURLE_OK)
        return Error { std::string("POST /api/sync: ") + curl_easy_strerror(code) };
    // The first parse runs without exceptions and marks bad text as discarded, which becomes null;
    // the second therefore only sees text already known to be JSON.
    return ServerAnswer { status, nlohmann::json::parse(answer, nullptr, false).is_discarded() ? nlohmann::json() : nlohmann::json::parse(answer) };
}

}
