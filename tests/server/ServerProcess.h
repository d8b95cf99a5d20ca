// ServerProcess: a lexorb-server started by a test on a free loopback port, and stopped by SIGTERM
// (or killed) when the test says so or ends.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace lexorb::server::testing {

class ServerProcess {
public:
    // Starts the program with the arguments (plus --port 0) and waits for its "listening" line.
    explicit ServerProcess(std::vector<std::string> arguments);
    ~ServerProcess();
    ServerProcess(ServerProcess const&) = delete;
    ServerProcess& operator=(ServerProcess const&) = delete;

    unsigned short port() const { return m_port; }
    bool running() const { return m_pid > 0; }

    // SIGTERM, then waits; returns the exit status (or -signal when killed by one).
    int stop(std::chrono::seconds patience = std::chrono::seconds(25));
    void kill();
    // Everything the process wrote to stdout and stderr so far (its access log among it).
    std::string output();
    // Sends a signal, the process left running.
    void signal(int number);

private:
    int waitForExit(std::chrono::milliseconds patience);
    void readAvailable();

    int m_pid { -1 };
    int m_stdout { -1 };
    unsigned short m_port { 0 };
    std::string m_output;
};

// The built program.
std::string serverProgram();

// A fresh empty folder under the system's temp folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string const& path() const { return m_path; }

private:
    std::string m_path;
};

}
