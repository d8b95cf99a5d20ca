// Starting and stopping the server program for the tests; see ServerProcess.h.
#include "tests/server/ServerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lexorb::server::testing {

std::string serverProgram() { return LEXORB_SERVER_PROGRAM; }

ServerProcess::ServerProcess(std::vector<std::string> arguments)
{
    // The program's path goes first: execv runs argv[0], and the child sees it as its own name.
    arguments.insert(arguments.begin(), serverProgram());
    // Port 0 lets the system pick a free port; the number is read back from the output below.
    arguments.push_back("--port");
    arguments.push_back("0");
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the buffered output
        // copied from the test process.
        _exit(127);
    }
    close(pipeEnds[1]);
    m_stdout = pipeEnds[0];
    fcntl(m_stdout, F_SETFL, O_NONBLOCK);
    // The closing slash keeps a half-read line from matching with its port cut short.
    std::regex listening("listening on https?://[^:]+:([0-9]+)/");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait { m_stdout, POLLIN, 0 };
        poll(&wait, 1, 100);
        readAvailable();
        std::smatch match;
        if (std::regex_search(m_output, match, listening)) {
            m_port = static_cast<unsigned short>(std::stoi(match[1]));
            return;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // Once reaped, the pid may be given to another process, so it must not be signalled
            // again.
            m_pid = -1;
            throw std::runtime_error("the server ended at start: " + m_output);
        }
    }
    // No destructor runs for an object whose constructor throws, so the child is ended here.
    kill();
    throw std::runtime_error("the server did not start: " + m_output);
}

void ServerProcess::signal(int number)
{
    if (m_pid > 0)
        ::kill(m_pid, number);
}

ServerProcess::~ServerProcess()
{
    if (m_pid > 0)
        kill();
    if (m_stdout >= 0)
        close(m_stdout);
}

void ServerProcess::readAvailable()
{
    char buffer[65536];
    for (;;) {
        ssize_t got = read(m_stdout, buffer, sizeof buffer);
        if (got <= 0)
            return;
        m_output.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string ServerProcess::output()
{
    readAvailable();
    return m_output;
}

int ServerProcess::waitForExit(std::chrono::milliseconds patience)
{
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        // The pipe is drained while waiting: a child blocked on a full pipe would never exit.
        readAvailable();
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            readAvailable();
            // Exit status 3 gives 3, SIGKILL gives -9. Statuses end at 255, so neither can be
            // mistaken for the 1000 below.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 1000;   // still running
}

// A server that outlasts the patience is killed, yet 1000 is returned, which tells the test that
// SIGTERM did not end it.
int ServerProcess::stop(std::chrono::seconds patience)
{
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, SIGTERM);
    int status = waitForExit(patience);
    if (status == 1000)
        kill();
    return status;
}

void ServerProcess::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    waitForExit(std::chrono::seconds(10));
}

TempFolder::TempFolder()
{
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "lexorb-server-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}
