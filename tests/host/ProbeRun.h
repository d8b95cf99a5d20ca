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

class ProbeRun {
public:
    // A fresh folder that stands for the user's home (data, cache and config folders inside it).
    static std::string makeHome();

    // `unset` names environment variables the child does not get (DISPLAY, say).
    static ProbeOutcome run(nlohmann::json const& steps, std::string const& home, std::string const& program = LEXORB_PROBE_PATH,
        std::vector<std::string> const& unset = {});
};

}
