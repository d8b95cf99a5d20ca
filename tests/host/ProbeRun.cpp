// Running the program under test; see ProbeRun.h.
#include "tests/host/ProbeRun.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <spawn.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Starts a probe program in a home folder of its own, under timeout(1), and turns the JSON lines
// it prints into a ProbeOutcome. ProbeRun::start writes the steps file, builds the environment and
// sends the output to files; RunningProbe then watches those files, and finish waits for the end
// and reads them. Between the two, a test can wait for a line with waitFor and send a signal. A
// RunningProbe that nobody finished does so in its destructor, so a test cannot leave the program
// behind.
extern char** environ;

namespace lexorb::test {

namespace {

std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}

// Takes the first line reported for the step. A line without a result becomes an object with its
// error text, and a step that was never reported gives JSON null, so a test can tell a failed step
// from one not reached.
nlohmann::json ProbeOutcome::result(std::size_t index) const
{
    for (auto const& line : lines)
        if (line.contains("step") && line["step"] == index)
            return line.contains("result") ? line["result"] : nlohmann::json { { "error", line.value("error", "") } };
    return nullptr;
}

std::vector<std::string> ProbeOutcome::opened() const
{
    std::vector<std::string> urls;
    for (auto const& line : lines)
        if (line.contains("opened"))
            urls.push_back(line["opened"]);
    return urls;
}

int ProbeOutcome::count(std::string const& field) const
{
    int found = 0;
    for (auto const& line : lines)
        found += line.contains(field) ? 1 : 0;
    return found;
}

std::string ProbeRun::makeHome()
{
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/lexorb-host-test-XXXXXX";
    char* made = mkdtemp(pattern.data());
    // Empty when the folder could not be made. Nothing here removes the folder; that is left to
    // the caller.
    return made ? made : "";
}

ProbeOutcome ProbeRun::run(nlohmann::json const& steps, std::string const& home, std::string const& program,
    std::vector<std::string> const& unset, std::string const& stepsName)
{
    return start(steps, home, program, unset, stepsName).finish();
}

RunningProbe ProbeRun::start(nlohmann::json const& steps, std::string const& home, std::string const& program,
    std::vector<std::string> const& unset, std::string const& stepsName, std::vector<std::string> const& programArguments)
{
    // stepsName also names the two output files, so runs that share a home folder need different
    // names: a second run with the same name would empty the first one's output.
    std::string stepsPath = home + "/" + stepsName + ".json";
    std::ofstream(stepsPath) << steps.dump();

    // A map, so that the settings below replace inherited values and no name appears twice.
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // Splits at the first "=", since a value may hold more of them: "A=b=c" is the name A with
        // the value "b=c".
        auto equals = text.find('=');
        if (equals != std::string::npos)
            environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    environment["HOME"] = home;
    environment["XDG_DATA_HOME"] = home + "/data";
    environment["XDG_CACHE_HOME"] = home + "/cache";
    environment["XDG_CONFIG_HOME"] = home + "/config";
    environment["GSK_RENDERER"] = "cairo";
    environment["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1";
    environment["NO_AT_BRIDGE"] = "1";
    environment["LEXORB_PROBE_STEPS"] = stepsPath;
    // Comes after the settings above, so a test can take away those as well as inherited ones.
    for (auto const& name : unset)
        environment.erase(name);
    std::vector<std::string> texts;
    for (auto const& [name, value] : environment)
        texts.push_back(name + "=" + value);
    // These pointers lead into texts, which must be complete first: adding another string could
    // move the earlier ones and leave the pointers dangling. The same holds for arguments and argv
    // below.
    std::vector<char*> envp;
    for (auto& text : texts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    RunningProbe running;
    running.m_outPath = home + "/" + stepsName + "-stdout.txt";
    running.m_errPath = home + "/" + stepsName + "-stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, running.m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, running.m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A hung host fails its test instead of the whole run.
    std::string timeoutProgram = "/usr/bin/timeout";
    // After 90 seconds timeout(1) asks the program to end, and 5 seconds later it kills it.
    std::vector<std::string> arguments { timeoutProgram, "-k", "5", "90", program };
    arguments.insert(arguments.end(), programArguments.begin(), programArguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, timeoutProgram.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        running.m_timeoutPid = child;
    posix_spawn_file_actions_destroy(&actions);
    return running;
}

RunningProbe::RunningProbe(RunningProbe&& other) noexcept
    : m_timeoutPid(other.m_timeoutPid)
    , m_outPath(std::move(other.m_outPath))
    , m_errPath(std::move(other.m_errPath))
    , m_finished(other.m_finished)
{
    // The child now belongs to the new object. Without this, the destructor of the old one would
    // wait for the program too.
    other.m_finished = true;
}

RunningProbe::~RunningProbe()
{
    // Blocks until the program ends, which timeout(1) limits, and throws the outcome away.
    if (!m_finished && m_timeoutPid > 0)
        finish();
}

bool RunningProbe::waitFor(std::string const& field, double seconds)
{
    // Twenty looks a second, 50 ms apart: 2 seconds make 40 of them.
    for (int waited = 0; waited < seconds * 20; ++waited) {
        std::istringstream out(readFile(m_outPath));
        for (std::string line; std::getline(out, line);) {
            // The program may be in the middle of writing its last line. Such a piece does not
            // parse, is passed over without an exception and is read again on the next look.
            auto json = nlohmann::json::parse(line, nullptr, false);
            if (json.is_object() && json.contains(field))
                return true;
        }
        // With WNOHANG, waitpid gives 0 while timeout(1) still runs. Once it has ended, or if it
        // never started, the wait stops early.
        if (m_timeoutPid <= 0 || waitpid(m_timeoutPid, nullptr, WNOHANG) != 0)
            return false;
        usleep(50 * 1000);
    }
    return false;
}

void RunningProbe::signal(int number) const
{
    // The program is timeout(1)'s only child.
    std::string children = readFile("/proc/" + std::to_string(m_timeoutPid) + "/task/" + std::to_string(m_timeoutPid) + "/children");
    std::istringstream pids(children);
    // An empty list sends nothing, as when timeout(1) has not started the program yet, so wait for
    // one of the program's lines first.
    for (long pid = 0; pids >> pid;)
        kill(static_cast<pid_t>(pid), number);
}

ProbeOutcome RunningProbe::finish()
{
    // Set before the waiting, so that the destructor does not wait a second time.
    m_finished = true;
    ProbeOutcome outcome;
    pid_t child = m_timeoutPid;
    if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // A normal end gives the exit code, and an end by a signal gives -1. The wait that follows
        // lasts at most 5 seconds, 100 times 50 ms; signal 0 only asks whether the group still has
        // members.
        outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The web engine's helpers end a moment after the program and may still write into the
        // home folder; wait for the process group that timeout(1) made, so the folder can go.
        for (int waited = 0; waited < 100 && kill(-child, 0) == 0; ++waited)
            usleep(50 * 1000);
    }

    // Read only after the wait, when the program has written its last line. Other text on the
    // standard output, such as a library's messages, is left out.
    std::istringstream out(readFile(m_outPath));
    for (std::string line; std::getline(out, line);) {
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_discarded() && json.is_object())
            outcome.lines.push_back(std::move(json));
    }
    outcome.errorText = readFile(m_errPath);
    return outcome;
}

}
