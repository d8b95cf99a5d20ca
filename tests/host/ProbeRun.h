// ProbeRun: starts the program (or its probe build) as a child process on the current display, with
// its own home folder, and collects what it reported.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace lexorb::test {

struct ProbeOutcome {
    int exitStatus { -1 };
    std::vector<nlohmann::json> lines;   // the probe's JSON lines from stdout
    std::string errorText;               // stderr

    // The result of step `index`, or null when the step reported none.
    nlohmann::json result(std::size_t index) const;
    std::vector<std::string> opened() const;
    int count(std::string const& field) const;
};

// A program started and still running: the test may watch what it reports and send it signals.
class RunningProbe {
public:
    RunningProbe(RunningProbe const&) = delete;
    RunningProbe& operator=(RunningProbe const&) = delete;
    RunningProbe(RunningProbe&& other) noexcept;
    ~RunningProbe();

    // Waits until the program has reported a line holding `field` (true), or until it ended or
    // `seconds` passed (false).
    bool waitFor(std::string const& field, double seconds = 60);
    // To the program itself, not to the web engine's processes under it.
    void signal(int number) const;
    // The process under which the program and all of the web engine's processes run.
    int rootPid() const { return m_timeoutPid; }
    // Waits for the program to end and collects its outcome.
    ProbeOutcome finish();

private:
    friend class ProbeRun;
    RunningProbe() = default;
    int m_timeoutPid { -1 };   // timeout(1), whose child is the program
    std::string m_outPath;
    std::string m_errPath;
    bool m_finished { false };
};

class ProbeRun {
public:
    // A fresh folder that stands for the user's home (data, cache and config folders inside it).
    static std::string makeHome();

    // `unset` names environment variables the child does not get (DISPLAY, say).
    static ProbeOutcome run(nlohmann::json const& steps, std::string const& home, std::string const& program = LEXORB_PROBE_PATH,
        std::vector<std::string> const& unset = {}, std::string const& stepsName = "steps");
    // The same, without waiting for the program to end. `stepsName` keeps the steps of two programs
    // sharing one home apart; `arguments` go to the program.
    static RunningProbe start(nlohmann::json const& steps, std::string const& home, std::string const& program = LEXORB_PROBE_PATH,
        std::vector<std::string> const& unset = {}, std::string const& stepsName = "steps",
        std::vector<std::string> const& arguments = {});
};

}
