// The scripted test probe; see ScriptedProbe.h.
#include "tests/host/ScriptedProbe.h"

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <csignal>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace lexorb::test {

namespace {

// Kilobytes of one "Name:   1234 kB" line of a /proc file, or 0.
long procKilobytes(std::string const& path, std::string const& name)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::stol(line.substr(name.size() + 1));
    return 0;
}

std::string processName(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string command;
    std::getline(comm, command);
    return command;
}

// This process and every process started under it (the web engine's processes, inside their
// sandbox too).
std::vector<long> descendants()
{
    std::map<long, long> parents;
    for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        auto close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        long parent = 0;
        rest >> state >> parent;
        parents[std::stol(name)] = parent;
    }
    long const self = getpid();
    std::vector<long> found;
    for (auto const& [pid, parent] : parents) {
        bool ours = false;
        for (long at = pid; at > 1 && !ours; at = parents.count(at) ? parents[at] : 0)
            ours = at == self;
        if (ours)
            found.push_back(pid);
    }
    return found;
}

// Resident and proportional memory of this process and every process started under it.
nlohmann::json memoryOfProcessTree()
{
    nlohmann::json processes = nlohmann::json::array();
    long rss = 0, pss = 0;
    for (long pid : descendants()) {
        std::string folder = "/proc/" + std::to_string(pid);
        long processRss = procKilobytes(folder + "/status", "VmRSS");
        long processPss = procKilobytes(folder + "/smaps_rollup", "Pss");
        std::string command = processName(pid);
        processes.push_back({ { "name", command }, { "rssKiB", processRss }, { "pssKiB", processPss } });
        rss += processRss;
        pss += processPss;
    }
    return { { "rssKiB", rss }, { "pssKiB", pss }, { "processes", processes } };
}

// Processor time a process has used so far (user and system), in clock ticks, or -1 when it is gone.
long cpuTicks(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // After the name: state, then fields 4 to 13, then utime and stime (fields 14 and 15).
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    for (int skipped = 0; skipped < 11 && rest >> field; ++skipped) { }
    long user = 0, system = 0;
    if (!(rest >> user >> system))
        return -1;
    return user + system;
}

// Processor time so far of this process, of every process started under it and of the processes
// `others` names (the display server, say), with the monotonic clock beside it, so that two samples
// give the share of a core each used in between.
nlohmann::json cpuOfProcessTree(std::vector<long> const& others)
{
    auto sample = [](std::vector<long> const& pids) {
        nlohmann::json processes = nlohmann::json::array();
        for (long pid : pids)
            if (long ticks = cpuTicks(pid); ticks >= 0)
                processes.push_back({ { "pid", pid }, { "name", processName(pid) }, { "ticks", ticks } });
        return processes;
    };
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return { { "seconds", static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 },
        { "ticksPerSecond", sysconf(_SC_CLK_TCK) }, { "processes", sample(descendants()) }, { "others", sample(others) } };
}

}

void ScriptedProbe::report(nlohmann::json const& line)
{
    std::cout << line.dump() << std::endl;
}

void ScriptedProbe::windowCreated(ProbeControl& control)
{
    if (!m_steps.empty() && m_steps[0]["do"] == "terminate") {
        ++m_at;
        // The web process starts some time after the window: stop it whenever it is there, until
        // the host gives up.
        g_timeout_add(5, +[](gpointer data) -> gboolean {
            static_cast<ProbeControl*>(data)->terminateWebProcess();
            return G_SOURCE_CONTINUE;
        }, &control);
    }
}

void ScriptedProbe::presented(ProbeControl& control)
{
    m_presented = true;
    report({ { "presented", true } });
    if (m_waitingForPresent) {
        m_waitingForPresent = false;
        next(control);
    }
}

void ScriptedProbe::killWebProcesses()
{
    // A crash as the system would deal it: SIGKILL to every web content process under this one.
    int killed = 0;
    for (long pid : descendants())
        if (processName(pid) == "WebKitWebProces")
            killed += kill(static_cast<pid_t>(pid), SIGKILL) == 0 ? 1 : 0;
    report({ { "killed", killed } });
}

bool ScriptedProbe::replacesDialog(std::string const& text)
{
    report({ { "dialog", text } });
    return true;
}

void ScriptedProbe::pageLoaded(ProbeControl& control, std::string const& uri)
{
    report({ { "loaded", uri } });
    if (!m_waitingForLoad)
        return;
    m_waitingForLoad = false;
    next(control);
}

void ScriptedProbe::next(ProbeControl& control)
{
    if (m_at >= m_steps.size())
        return;
    std::size_t index = m_at++;
    auto const& step = m_steps[index];
    std::string kind = step.value("do", "");
    if (kind == "eval") {
        std::string body = step.value("js", "");
        for (auto at = body.find("%KEY%"); at != std::string::npos; at = body.find("%KEY%", at))
            body.replace(at, 5, control.bridgeKey());
        control.evaluate(body, [this, &control, index](Result<std::string> result) {
            if (result)
                report({ { "step", index }, { "result", nlohmann::json::parse(result.value(), nullptr, false) } });
            else
                report({ { "step", index }, { "error", result.error().message } });
            next(control);
        });
    } else if (kind == "window") {
        auto facts = control.windowFacts();
        report({ { "step", index }, { "result", {
            { "default", { facts.defaultSize.width, facts.defaultSize.height } },
            { "allocated", { facts.allocatedSize.width, facts.allocatedSize.height } },
            { "minimum", { facts.minimumSize.width, facts.minimumSize.height } },
            { "title", facts.title }, { "resizable", facts.resizable }, { "maximized", facts.maximized },
            { "icon", facts.iconFound } } } });
        next(control);
    } else if (kind == "resize") {
        control.requestDefaultSize({ step.value("width", 0), step.value("height", 0) });
        next(control);
    } else if (kind == "wait") {
        struct Later { ScriptedProbe* probe; ProbeControl* control; };
        g_timeout_add_once(step.value("ms", 0u), [](gpointer data) {
            std::unique_ptr<Later> later(static_cast<Later*>(data));
            later->probe->next(*later->control);
        }, new Later { this, &control });
    } else if (kind == "load") {
        m_waitingForLoad = true;
        control.load(step.value("uri", "about:blank"));
    } else if (kind == "memory") {
        report({ { "step", index }, { "result", memoryOfProcessTree() } });
        next(control);
    } else if (kind == "cpu") {
        report({ { "step", index }, { "result", cpuOfProcessTree(step.value("also", std::vector<long> {})) } });
        next(control);
    } else if (kind == "close") {
        control.close();
    } else if (kind == "raise") {
        // As a logout or a Ctrl+C would: the signal comes while the page's last change is in flight.
        // "group": to every process of the group, the web engine's too, as a terminal's Ctrl+C or a
        // session's end sends it.
        kill(step.value("group", false) ? 0 : getpid(), step.value("signal", SIGTERM));
        next(control);
    } else if (kind == "killWebProcess") {
        m_waitingForLoad = true;
        killWebProcesses();
    } else if (kind == "waitPresented") {
        if (m_presented)
            next(control);
        else
            m_waitingForPresent = true;
    }
}

}
