// The scripted test probe; see ScriptedProbe.h.
#include "tests/host/ScriptedProbe.h"

#include "tests/host/ProcessTree.h"

#include <glib.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace lexorb::test {

void ScriptedProbe::report(nlohmann::json const& line)
{
    // std::endl flushes, so a test reading along sees the line while the program still runs.
    // dump() without an indent puts no line breaks in, which keeps one result to one line.
    std::cout << line.dump() << std::endl;
}

void ScriptedProbe::windowCreated(ProbeControl& control)
{
    // Only the first step is looked at here. Stepping `m_at` past it makes the first finished
    // load, if one comes, go on with step 1. The timer never removes itself, so `control` has to
    // outlive it.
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
    // Kept for good, so a "waitPresented" step reached after the request goes on at once instead
    // of waiting for another.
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
    // The kernel cuts command names to 15 characters, hence the shortened name compared below.
    // Only signals that were delivered are counted.
    for (long pid : processTree(getpid()))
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
    // The flag starts as true, so the first finished load starts the script. A load no step waits
    // for is reported and moves nothing.
    if (!m_waitingForLoad)
        return;
    // Cleared before going on, because the next step may be a "load" that sets it again.
    m_waitingForLoad = false;
    next(control);
}

void ScriptedProbe::next(ProbeControl& control)
{
    if (m_at >= m_steps.size())
        return;
    // Advanced before the step runs, since many branches call next() again from inside this call.
    // `index` keeps the step's own number for its report.
    std::size_t index = m_at++;
    auto const& step = m_steps[index];
    std::string kind = step.value("do", "");
    if (kind == "eval") {
        std::string body = step.value("js", "");
        for (auto at = body.find("%KEY%"); at != std::string::npos; at = body.find("%KEY%", at))
            body.replace(at, 5, control.bridgeKey());
        // The answer comes later, so `index` is captured by value, while the probe and `control`
        // must still exist then. The script goes on after an error too.
        control.evaluate(body, [this, &control, index](Result<std::string> result) {
            if (result)
                report({ { "step", index }, { "result", nlohmann::json::parse(result.value(), nullptr, false) } });
            else
                report({ { "step", index }, { "error", result.error().message } });
            next(control);
        });
    } else if (kind == "window") {
        auto facts = control.windowFacts();
        // A braced pair of numbers becomes a JSON array, such as [800,600], while a list of pairs
        // that each start with a string becomes an object.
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
        // The timer passes on a single pointer, so both addresses travel in a small heap object,
        // which the callback takes over and frees. A timer, unlike a sleep, leaves the main loop
        // running in the meantime.
        struct Later { ScriptedProbe* probe; ProbeControl* control; };
        g_timeout_add_once(step.value("ms", 0u), [](gpointer data) {
            std::unique_ptr<Later> later(static_cast<Later*>(data));
            later->probe->next(*later->control);
        }, new Later { this, &control });
    } else if (kind == "load") {
        // Set before the load is asked for, so its end cannot be missed. next() is not called
        // here: pageLoaded() carries on.
        m_waitingForLoad = true;
        control.load(step.value("uri", "about:blank"));
    } else if (kind == "memory") {
        report({ { "step", index }, { "result", memoryOfProcessTree(getpid()) } });
        next(control);
    } else if (kind == "cpu") {
        report({ { "step", index }, { "result", cpuOfProcessTree(getpid(), step.value("also", std::vector<long> {})) } });
        next(control);
    } else if (kind == "close") {
        // Nothing calls next() after this, so "close" belongs at the end of a script.
        control.close();
    } else if (kind == "raise") {
        // As a logout or a Ctrl+C would: the signal comes while the page's last change is in flight.
        // "group": to every process of the group, the web engine's too, as a terminal's Ctrl+C or a
        // session's end sends it.
        kill(step.value("group", false) ? 0 : getpid(), step.value("signal", SIGTERM));
        // Reached when the signal does not end the process on the spot, so steps after "raise" can
        // run while it is being handled.
        next(control);
    } else if (kind == "killWebProcess") {
        // As with "load", the script rests until a page has finished loading again after the kill.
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
