// The program itself under a virtual display, driven through its test probe: what the page is
// served and may do, the bridge's refusals, the click rule, the window's sizes, stored data across
// restarts, and the exit statuses.
#include "host/ContentTable.h"
#include "lexorb/Version.h"
#include "tests/host/ProbeRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <iostream>

namespace lexorb::test {
namespace {

// Starts the program through ProbeRun with a list of steps, then checks what came back: each
// step's result, the addresses opened, the error text and the exit status. Steps run in order and
// outcome.result(n) is addressed by position in that list, counting steps such as "wait" too, so
// inserting a step shifts the indices used below it. Scripts run inside the page and return plain
// data, and the expectations are made here afterwards. Each test gets its own home folder, and
// runs that share it stand for restarts of the program on one profile.
std::string keyOf(std::string const& prefix, std::string const& extension)
{
    for (auto const& entry : ContentTable::entries())
        if (entry.key.starts_with(prefix) && entry.key.ends_with(extension))
            return std::string(entry.key);
    return "";
}

// Needs the exact key and gives 0 when there is none, so a missing page shows up as a size
// mismatch in the test rather than as a crash.
std::size_t servedSize(std::string const& key)
{
    for (auto const& entry : ContentTable::entries())
        if (entry.key == key)
            return entry.servedSize;
    return 0;
}

// The body is used as the inside of an async function: it may await, and what it returns becomes
// the step's result.
nlohmann::json eval(std::string body) { return { { "do", "eval" }, { "js", std::move(body) } }; }

// Fetches from inside the page, as the game's own requests go.
std::string const fetchScript = R"(
const out = {};
for (const target of TARGETS) {
  const response = await fetch(target);
  const bytes = new Uint8Array(await response.arrayBuffer());
  out[target.slice(0, 40)] = { status: response.status, bytes: bytes.length, last: bytes[bytes.length - 1],
    csp: response.headers.get('content-security-policy'), cors: response.headers.get('access-control-allow-origin'),
    type: response.headers.get('content-type') };
}
return out;)";

// An allowed inline script would run while it is being appended, so the flag is already final on
// the next line. `settle` caps each network attempt at 4 seconds and yields 'timeout', which
// matches neither outcome the test expects. The POST to the permitted host may fail offline; what
// matters is that it adds no violation. The closing 200 ms lets late violation events arrive
// before the list is returned.
std::string const policyScript = R"(
const violations = [];
document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective + ' ' + e.blockedURI));
const settle = (promise) => Promise.race([promise, new Promise((r) => setTimeout(() => r('timeout'), 4000))]);
window.inlineRan = false;
const inline = document.createElement('script');
inline.textContent = 'window.inlineRan = true;';
document.head.appendChild(inline);
const foreign = document.createElement('script');
foreign.src = 'https://api.tarnel.games/code.js';
const foreignScript = await settle(new Promise((r) => { foreign.onload = () => r('loaded'); foreign.onerror = () => r('blocked'); document.head.appendChild(foreign); }));
const otherHost = await settle(fetch('https://example.com/').then(() => 'allowed', () => 'blocked'));
const localService = await settle(fetch('http://ipc.localhost/').then(() => 'allowed', () => 'blocked'));
await settle(fetch('https://api.tarnel.games/api/hello', { method: 'POST', mode: 'no-cors', body: '{}' }).catch(() => 'offline'));
await new Promise((r) => setTimeout(r, 200));
return { inlineRan: window.inlineRan, foreignScript, otherHost, localService, violations };)";

// `outcome` turns a rejection into { error }, so one refusal does not end the script and all
// answers come back together. `post` bypasses lexorbHost and writes to the message channel
// directly, to send what the wrapper would not: no key, a number, an object, cut-off JSON. The
// awaits run in the order written, so stillRunning is asked after every refusal and shows that
// none of them broke the bridge, and size is read after the refused resize.
std::string const bridgeScript = R"(
const channel = window.webkit.messageHandlers.lexorbHost;
const outcome = (promise) => promise.then((ok) => ({ ok }), (error) => ({ error: String(error && error.message || error) }));
const post = (message) => outcome(channel.postMessage(message).then((reply) => JSON.parse(reply)));
const raw = (cmd, args) => JSON.stringify({ key: '%KEY%', cmd, args });
const out = {
  version: await outcome(lexorbHost.invoke('plugin:app|version')),
  withKey: await post(raw('plugin:app|identifier', {})),
  noKey: await post(JSON.stringify({ cmd: 'plugin:app|version', args: {} })),
  wrongKey: await post(JSON.stringify({ key: '0'.repeat(32), cmd: 'plugin:app|version', args: {} })),
  resize: await outcome(lexorbHost.invoke('plugin:window|set_size', { value: { Logical: { width: 400, height: 600 } } })),
  close: await outcome(lexorbHost.invoke('plugin:window|close')),
  notText: await post(42),
  object: await post({ key: '%KEY%', cmd: 'plugin:app|version', args: {} }),
  notJson: await post('{"key": "%KEY%", "cmd": '),
  wrongTypes: await post(JSON.stringify({ key: '%KEY%', cmd: ['plugin:app|version'], args: 5 })),
  huge: await post(raw('plugin:app|version', { pad: 'x'.repeat(4 * 1024 * 1024) })),
  fileUrl: await outcome(lexorbHost.invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' })),
  update: await outcome(lexorbHost.invoke('plugin:updater|check', {})),
  callbackIds: [lexorbHost.registerCallback(() => {}), lexorbHost.registerCallback(() => {}, true)],
  frozen: Object.isFrozen(lexorbHost),
  stillRunning: await outcome(lexorbHost.invoke('plugin:app|version')),
  size: [innerWidth, innerHeight],
};
lexorbHost.unregisterCallback(out.callbackIds[0]);
return out;)";

// Each link lives only for its one synthetic click. Variants differ from an opening click in a
// single respect, such as the alt key, the middle button or a page handler that cancels first, so
// a wrong entry in the opened list points at one rule. The last invoke is a barrier: its answer
// comes after the opener's messages, so the list is complete when the step ends.
std::string const clickScript = R"(
// The page's own catch-all comes after the host's rule, so no test link navigates away.
window.addEventListener('click', (e) => e.preventDefault());
const click = (attributes, init = {}, cancelInPage = false) => {
  const link = document.createElement('a');
  for (const [name, value] of Object.entries(attributes)) link.setAttribute(name, value);
  link.textContent = 'link';
  if (cancelInPage) link.addEventListener('click', (e) => e.preventDefault());
  document.body.appendChild(link);
  link.dispatchEvent(new MouseEvent('click', Object.assign({ bubbles: true, cancelable: true, composed: true, button: 0 }, init)));
  link.remove();
};
click({ href: 'https://tarnel.games/blank', target: '_blank' });
click({ href: 'https://tarnel.games/upper', target: '_BLANK' });
click({ href: 'ftp://tarnel.games/file', target: '_blank' });
click({ href: 'https://tarnel.games/ctrl' }, { ctrlKey: true });
click({ href: 'https://tarnel.games/shift' }, { shiftKey: true });
click({ href: 'https://tarnel.games/plain' });
click({ href: 'https://tarnel.games/alt', target: '_blank' }, { altKey: true });
click({ href: 'https://tarnel.games/meta', target: '_blank' }, { metaKey: true });
click({ href: 'https://tarnel.games/middle', target: '_blank' }, { button: 1 });
click({ href: 'https://tarnel.games/cancelled', target: '_blank' }, {}, true);
click({ href: 'mailto:hello@tarnel.games', target: '_blank' });
click({ href: 'file:///etc/passwd', target: '_blank' });
click({ target: '_blank' });
const base = document.createElement('base');
base.target = '_blank';
document.head.appendChild(base);
click({ href: 'https://tarnel.games/base' });
base.remove();
await lexorbHost.invoke('plugin:app|version');   // after the opener's messages
return true;)";

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again: "aba" with "a" to "aa" becomes "aaba", then the search goes on at 2, finds the
// last "a" at 3 and ends with "aabaa". `from` must not be empty, as an empty text is found at
// every position and the loop would not end.
std::string replaced(std::string text, std::string const& from, std::string const& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Gives each test a fresh home folder, so stored data and locks cannot leak from one test to the
// next. Tests that need a restart run the program twice within one test body.
class HostWindow : public testing::Test {
protected:
    void SetUp() override { home = ProbeRun::makeHome(); ASSERT_FALSE(home.empty()); }
    void TearDown() override
    {
        // Prints only for tests that assigned `reported`; for the others it has no lines. Each
        // line is cut at 2000 characters because results can be long. The folder is removed
        // whether or not the test passed.
        if (HasFailure())
            for (auto const& line : reported.lines)
                std::cerr << "  reported: " << line.dump().substr(0, 2000) << "\n";
        std::filesystem::remove_all(home);
    }
    std::string home;
    ProbeOutcome reported;   // shown when the test fails
};

TEST_F(HostWindow, ServesThePageUnderItsPolicyAndRefusesWhatIsNotGranted)
{
    // The asset names carry a part between prefix and extension that is not fixed here, so they
    // are looked up in the table instead of being written out.
    std::string const css = keyOf("/assets/index-", ".css");
    std::string const words = keyOf("/assets/words-", ".txt");
    // fetchScript files its answers under the first 40 characters of each target. Targets must
    // therefore differ within those 40, and the lookups below cut the asset names the same way.
    nlohmann::json targets = { "/", "/index.html", "/made/up/level-42", css, words, "/..%2F..%2Fetc%2Fpasswd", "/%ZZ%",
        "/?" + std::string(5000, 'q'), "/" + std::string(5000, 'a') };
    // Results used below: 0 the fetches, 1 the policy, 2 the bridge, 4 the window before the
    // resize and 7 the window after it. The half second at step 6 gives the window time to take
    // its new size.
    auto outcome = ProbeRun::run({
        eval(replaced(fetchScript, "TARGETS", targets.dump())),
        eval(policyScript),
        eval(bridgeScript),
        eval(clickScript),
        { { "do", "window" } },
        { { "do", "resize" }, { "width", 200 }, { "height", 200 } },
        { { "do", "wait" }, { "ms", 500 } },
        { { "do", "window" } },
        { { "do", "close" } },
    }, home);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.errorText;
    // Kept before the first check on the contents, so that any later failure prints what the page
    // reported.
    reported = outcome;

    auto fetched = outcome.result(0);
    ASSERT_TRUE(fetched.is_object()) << fetched;
    for (auto const& [target, answer] : fetched.items()) {
        // True for everything outside /assets/. Such paths are all answered with the start page
        // and status 200, whether made up, badly encoded or thousands of characters long:
        // "/made/up/level-42" must have exactly the byte count of /index.html.
        bool page = target.rfind("/assets/", 0) != 0;
        EXPECT_EQ(answer["status"], 200) << target;
        EXPECT_EQ(answer["cors"], "lexorb://lexorb.localhost") << target;
        // Works in both directions: pages must carry the policy header and assets must not.
        EXPECT_EQ(answer["csp"].is_string(), page) << target;
        if (page) {
            EXPECT_EQ(answer["bytes"], servedSize("/index.html")) << target;
            EXPECT_NE(answer["csp"].get<std::string>().find("'wasm-unsafe-eval'"), std::string::npos);
        }
    }
    EXPECT_EQ(fetched[css.substr(0, 40)]["type"], "text/css");
    // The exact length and the final newline together show that the list arrives whole. The number
    // belongs to the built-in word list, so a changed list needs a new number here.
    EXPECT_EQ(fetched[words.substr(0, 40)]["bytes"], 364753);
    EXPECT_EQ(fetched[words.substr(0, 40)]["last"], '\n');

    auto policy = outcome.result(1);
    EXPECT_EQ(policy["inlineRan"], false) << policy;
    EXPECT_EQ(policy["foreignScript"], "blocked") << policy;
    EXPECT_EQ(policy["otherHost"], "blocked") << policy;
    EXPECT_EQ(policy["localService"], "blocked") << policy;
    // Searched as one text, so the order of the events and any further ones do not matter.
    std::string violations = policy["violations"].dump();
    EXPECT_NE(violations.find("script-src"), std::string::npos) << violations;
    EXPECT_NE(violations.find("api.tarnel.games/code.js"), std::string::npos) << violations;
    EXPECT_NE(violations.find("connect-src https://example.com"), std::string::npos) << violations;
    EXPECT_NE(violations.find("connect-src http://ipc.localhost"), std::string::npos) << violations;
    // The one request to the permitted host must leave no trace here, or the policy would be
    // blocking the game's own server.
    EXPECT_EQ(violations.find("api.tarnel.games/api/hello"), std::string::npos) << violations;

    auto bridge = outcome.result(2);
    ASSERT_TRUE(bridge.is_object()) << bridge;
    EXPECT_EQ(bridge["version"]["ok"], "0.2.4");
    EXPECT_EQ(bridge["withKey"]["ok"], "com.tarnel.lexorb");
    // The ASSERT inside leaves only this lambda, not the test, so the remaining refusals are still
    // checked after one fails. It also guards the next line, which needs "error" to be present and
    // to be text.
    auto refused = [&](char const* name, char const* text) {
        ASSERT_TRUE(bridge[name].contains("error")) << name << " " << bridge[name];
        EXPECT_NE(bridge[name]["error"].get<std::string>().find(text), std::string::npos) << name << " " << bridge[name];
    };
    refused("noKey", "missing or wrong bridge key");
    refused("wrongKey", "missing or wrong bridge key");
    refused("resize", "not allowed for window main");
    refused("close", "not allowed for window main");
    refused("notText", "malformed command");
    refused("object", "malformed command");
    refused("notJson", "malformed command");
    refused("wrongTypes", "malformed command");
    refused("huge", "malformed command");
    refused("fileUrl", "not allowed to open the URL");
    refused("update", "not installed by its installer");
    // Two registrations must get different ids, even though the second passes an extra argument.
    EXPECT_NE(bridge["callbackIds"][0], bridge["callbackIds"][1]);
    EXPECT_EQ(bridge["frozen"], true);
    EXPECT_EQ(bridge["stillRunning"]["ok"], "0.2.4");
    // Still the starting size: the refused set_size asked for 400 by 600.
    EXPECT_EQ(bridge["size"], nlohmann::json({ 1100, 800 }));

    // Compared as a whole and in order, so an extra address fails as much as a missing one. Of the
    // fourteen clicks six open something. The ftp and file links, the plain, alt, meta and middle
    // clicks, the one the page cancelled and the link without an address must not appear. "_BLANK"
    // counts like "_blank", and a link without a target takes it from the page's base element.
    EXPECT_EQ(outcome.opened(), (std::vector<std::string> { "https://tarnel.games/blank", "https://tarnel.games/upper",
        "https://tarnel.games/ctrl", "https://tarnel.games/shift", "mailto:hello@tarnel.games", "https://tarnel.games/base" }));

    auto before = outcome.result(4);
    EXPECT_EQ(before["title"], "lexorb");
    EXPECT_EQ(before["allocated"], nlohmann::json({ 1100, 800 }));
    EXPECT_EQ(before["minimum"], nlohmann::json({ 360, 520 }));
    EXPECT_EQ(before["resizable"], true);
    // The icon is expected exactly when the page folder holds the image, so the test also fits a
    // build without it.
    EXPECT_EQ(before["icon"], std::filesystem::exists(LEXORB_PAGE_DIR "/icon-192.png"));
    auto shrunk = outcome.result(7);
    // The step asked for 200 by 200, below the minimum in both directions. The lower bounds prove
    // the minimum holds; the later check against 1100 is needed because a window that ignored the
    // request would pass these two.
    EXPECT_GE(shrunk["allocated"][0].get<int>(), 360) << shrunk;
    EXPECT_GE(shrunk["allocated"][1].get<int>(), 520) << shrunk;
    EXPECT_LT(shrunk["allocated"][0].get<int>(), 1100) << "the window did not follow the smaller size at all: " << shrunk;
}

TEST_F(HostWindow, RefusesCommandsFromAnotherPageEvenWithTheKey)
{
    // "load" continues only after the new page has finished, so the script runs in about:blank. It
    // sends the current key and a command the bridge otherwise answers, which leaves the sender's
    // page as the only ground for refusal.
    auto outcome = ProbeRun::run({
        { { "do", "load" }, { "uri", "about:blank" } },
        eval(R"(
const handler = window.webkit && window.webkit.messageHandlers.lexorbHost;
const reply = handler ? await handler.postMessage(JSON.stringify({ key: '%KEY%', cmd: 'plugin:app|version', args: {} }))
  .then((ok) => ({ ok }), (error) => ({ error: String(error.message || error) })) : null;
return { bridge: typeof window.lexorbHost, reply };)"),
        { { "do", "close" } },
    }, home);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.errorText;
    auto result = outcome.result(1);
    EXPECT_EQ(result["bridge"], "undefined") << result;
    // The wrapper is gone on this page but the message channel is still there, so the refusal has
    // to come from the host. A null reply would mean the script found no channel, and value() on
    // the next line would throw on it.
    ASSERT_TRUE(result["reply"].is_object()) << result;
    EXPECT_EQ(result["reply"].value("error", ""), "command refused: not sent by the host's own content") << result;
}

TEST_F(HostWindow, KeepsLocalStorageAcrossRestartsInItsProfileFolderOnly)
{
    // The download link stands for anything the page could try to save: the host saves nothing.
    auto first = ProbeRun::run({ eval(R"(
localStorage.setItem('lexorb.hostTest', 'kept');
const link = document.createElement('a');
link.href = URL.createObjectURL(new Blob(['saved?'], { type: 'application/octet-stream' }));
link.download = 'lexorb-download.bin';
document.body.appendChild(link);
link.click();
await new Promise((r) => setTimeout(r, 500));
return true;)"), { { "do", "close" } } }, home);
    // The script waits half a second after the click, so a download would have had time to create
    // its file before the program closes.
    ASSERT_EQ(first.exitStatus, 0) << first.errorText;
    // A new process on the same home folder: the value can only come from disk.
    auto second = ProbeRun::run({ eval("return localStorage.getItem('lexorb.hostTest');"), { { "do", "close" } } }, home);
    ASSERT_EQ(second.exitStatus, 0) << second.errorText;
    EXPECT_EQ(second.result(0), "kept");

    std::vector<std::string> dataFolders;
    for (auto const& entry : std::filesystem::directory_iterator(home + "/data"))
        dataFolders.push_back(entry.path().filename().string());
    // Exactly one folder may exist under data; anything the engine put beside it fails the
    // comparison.
    EXPECT_EQ(dataFolders, std::vector<std::string> { "com.tarnel.lexorb" });
    // Searches the whole home folder, because a saved file could land in any folder below it.
    for (auto const& entry : std::filesystem::recursive_directory_iterator(home))
        EXPECT_NE(entry.path().filename(), "lexorb-download.bin") << entry.path();
}

TEST_F(HostWindow, ExitsWith101WhenStartUpFails)
{
    // The last argument lists the environment variables to leave out. With both gone there is
    // neither an X11 nor a Wayland display to connect to, and start-up has to fail before any step
    // could run, so the list is empty.
    auto noDisplay = ProbeRun::run(nlohmann::json::array(), home, LEXORB_PROGRAM_PATH, { "DISPLAY", "WAYLAND_DISPLAY" });
    EXPECT_EQ(noDisplay.exitStatus, 101);
    EXPECT_NE(noDisplay.errorText.find("lexorb could not start: there is no display to open the window on"), std::string::npos)
        << noDisplay.errorText;

    // "terminate" acts once the window exists, without waiting for a page. The engine therefore
    // stops during start-up, which must be worded differently from the later stop checked in the
    // web process test.
    auto engineGone = ProbeRun::run({ { { "do", "terminate" } } }, home);
    EXPECT_EQ(engineGone.exitStatus, 101);
    EXPECT_NE(engineGone.errorText.find("lexorb could not start: the web engine stopped while starting"), std::string::npos)
        << engineGone.errorText;
    EXPECT_EQ(engineGone.count("dialog"), 1);
}

// Without XDG_RUNTIME_DIR the web engine's sandbox leaves a folder per start in the cache folder;
// none may pile up, and the engine's caches go to the program's own cache folder, not the profile.
TEST_F(HostWindow, StartsLeaveNoEngineFoldersBehindAndCacheInTheCacheFolder)
{
    // A cache folder inside the profile, as if left there earlier. The last check of this test
    // expects it to be gone after the starts.
    std::filesystem::create_directories(home + "/data/com.tarnel.lexorb/cache/old");
    // Three starts on one home, so that a folder left behind by each would add up. Each run must
    // end properly before the next begins.
    for (int start = 0; start < 3; ++start) {
        auto outcome = ProbeRun::run({ eval("return true;"), { { "do", "close" } } }, home, LEXORB_PROBE_PATH, { "XDG_RUNTIME_DIR" });
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.errorText;
    }
    std::vector<std::string> left;
    // Iterating over a folder that does not exist throws, hence the check first. No .flatpak
    // folder at all counts the same as an empty one.
    if (std::filesystem::exists(home + "/cache/.flatpak"))
        for (auto const& entry : std::filesystem::directory_iterator(home + "/cache/.flatpak"))
            left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string> {});
    EXPECT_TRUE(std::filesystem::is_directory(home + "/cache/com.tarnel.lexorb"));
    EXPECT_FALSE(std::filesystem::exists(home + "/data/com.tarnel.lexorb/cache"));
}

// The taskbar groups the window under the menu entry by its class: both parts of WM_CLASS are the
// entry's StartupWMClass.
TEST_F(HostWindow, TheWindowClassIsTheMenuEntrysStartupWMClass)
{
    // Read from the packaged menu entry rather than repeated here, so the test fails when only one
    // of the two names is changed. Should the key occur more than once, the last one is used.
    std::ifstream entry(LEXORB_SOURCE_DIR "/packaging/linux/com.tarnel.lexorb.desktop");
    std::string line, startupClass;
    while (std::getline(entry, line))
        if (line.starts_with("StartupWMClass="))
            startupClass = line.substr(std::string_view("StartupWMClass=").size());
    ASSERT_FALSE(startupClass.empty()) << "the menu entry names no StartupWMClass";

    // Started in the background, since the window must be open while another program looks at it.
    // The first "step" report proves the page has run, and the 4 second wait then keeps the window
    // up for the query.
    auto running = ProbeRun::start({ eval("return true;"), { { "do", "wait" }, { "ms", 4000 } }, { { "do", "close" } } }, home);
    ASSERT_TRUE(running.waitFor("step"));
    std::string out;
    // Errors are folded into the output, so a failed comparison shows why xprop had no answer. If
    // the pipe cannot be opened, the text stays empty and the comparison fails too.
    FILE* pipe = popen("xprop -name lexorb WM_CLASS 2>&1", "r");
    for (int c; pipe && (c = fgetc(pipe)) != EOF;)
        out += static_cast<char>(c);
    if (pipe)
        pclose(pipe);
    // X11 stores an instance name and a class name in this property, and both have to match.
    EXPECT_EQ(out, "WM_CLASS(STRING) = \"" + startupClass + "\", \"" + startupClass + "\"\n");
    // Reached even when the comparison fails, because EXPECT does not leave the test, so the
    // background run is still waited for.
    EXPECT_EQ(running.finish().exitStatus, 0);
}

// Asked from a terminal with no display (ssh, a script, a package's checks): an answer, no window.
TEST_F(HostWindow, AnswersVersionAndHelpWithoutADisplay)
{
    struct Case {
        char const* option;
        std::string expected;
    } const cases[] = {
        { "--version", std::string("lexorb ") + lexorb::gameVersion + "\n" },
        { "--help", "Usage: lexorb [--version | --help]\n" },
    };
    // Lists every path below home. Taken before and after the runs, the two lists show whether
    // answering an option created anything.
    auto listing = [&] {
        std::vector<std::string> paths;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(home))
            paths.push_back(entry.path().string());
        return paths;
    };
    auto before = listing();
    for (auto const& test : cases) {
        // HOME and XDG_RUNTIME_DIR point into the test's folder, so files made under either would
        // show up in the listing. The shell appends the exit status as the last line: for --help
        // the text starts with the usage line and ends with "status 0". What stands between the
        // two is not checked.
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home + "' XDG_RUNTIME_DIR='" + home + "' " LEXORB_PROGRAM_PATH " "
            + test.option + " 2>&1; echo \"status $?\"";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        for (int c; pipe && (c = fgetc(pipe)) != EOF;)
            out += static_cast<char>(c);
        if (pipe)
            pclose(pipe);
        EXPECT_TRUE(out.starts_with(test.expected)) << test.option << ": " << out;
        EXPECT_TRUE(out.ends_with("status 0\n")) << test.option << ": " << out;
    }
    EXPECT_EQ(listing(), before) << "no profile or cache was made";
}

TEST_F(HostWindow, EndsInOrderOnStopSignalsAndKeepsTheLastChange)
{
    // The change comes a moment before the signal, as a logout would catch a player who has just won
    // a level; the page's own write when it is hidden must reach the disk too. A signal to the whole
    // process group (a terminal's Ctrl+C, a session's end) reaches the web engine's processes as well.
    struct Case { int number; bool group; };
    // The rounds share one home folder and cover a signal to the process alone and to its whole
    // group.
    for (auto const& [number, group] : std::vector<Case> { { SIGTERM, false }, { SIGHUP, false }, { SIGINT, true }, { SIGTERM, true } }) {
        // The script returns right after its write, and the signal is the very next step, so
        // nothing but an orderly shutdown gets the value to disk. The listener writes a second
        // value at the moment the page becomes hidden, which happens only during that shutdown.
        auto stopped = ProbeRun::run({ eval(R"(
document.addEventListener('visibilitychange', () => localStorage.setItem('lexorb.hiddenTest', document.visibilityState));
localStorage.setItem('lexorb.signalTest', 'won ' + Date.now());
return true;)"), { { "do", "raise" }, { "signal", number }, { "group", group } } }, home);
        // A process killed by the signal itself would not report status 0, so this shows the
        // signal was turned into a normal exit.
        EXPECT_EQ(stopped.exitStatus, 0) << "signal " << number << (group ? " to the group: " : ": ") << stopped.errorText;
        // Reads both values in a new process and then clears the storage. Without the clearing, a
        // later round could pass on what an earlier one had stored.
        auto restarted = ProbeRun::run({ eval(R"(
const out = { change: localStorage.getItem('lexorb.signalTest'), hidden: localStorage.getItem('lexorb.hiddenTest') };
localStorage.clear();
return out;)"), { { "do", "close" } } }, home);
        ASSERT_EQ(restarted.exitStatus, 0) << restarted.errorText;
        auto kept = restarted.result(0);
        EXPECT_TRUE(kept["change"].is_string() && kept["change"].get<std::string>().starts_with("won ")) << "signal " << number << (group ? " to the group: " : ": ") << kept;
        // The stored text is the page's visibility state at the time of the event, so it proves
        // both that the page was told it is hidden and that the write made then was kept.
        EXPECT_EQ(kept["hidden"], "hidden") << "signal " << number << (group ? " to the group: " : ": ") << kept;
    }
}

TEST_F(HostWindow, RefusesAProfileItCannotKeep)
{
    std::string const data = home + "/data";
    std::string const profile = data + "/com.tarnel.lexorb";
    std::filesystem::create_directories(data);
    // Runs the program on the profile as prepared by the caller and expects a refusal at start:
    // status 101, the reason in the error text, one dialog, and no page loaded. The caller has to
    // undo its preparation before the next case, or the first obstacle would hide the second.
    auto expectRefusal = [&](std::string const& what, std::string const& reason) {
        auto outcome = ProbeRun::run({ eval("return true;"), { { "do", "close" } } }, home);
        EXPECT_EQ(outcome.exitStatus, 101) << what << ": " << outcome.errorText;
        EXPECT_NE(outcome.errorText.find("lexorb could not start: the profile folder " + profile + " cannot be used: " + reason),
            std::string::npos) << what << ": " << outcome.errorText;
        EXPECT_EQ(outcome.count("dialog"), 1) << what;
        EXPECT_EQ(outcome.count("loaded"), 0) << what << ": the page ran on a profile that cannot keep it";
    };

    // A file where the folder belongs.
    std::ofstream(profile) << "not a folder";
    // The stream above was a temporary, closed at the end of its statement, so the file is
    // complete on disk before the program starts.
    expectRefusal("a file in its place", "it is not a folder");
    std::filesystem::remove(profile);

    // A profile whose file system is read-only: root gets a read-only mount, anyone else a folder
    // without write permission.
    std::filesystem::create_directories(profile);
    // Root is not held back by permission bits, so only a read-only mount gives it a folder it
    // cannot write. For other users the first condition is false and no mount is tried.
    bool mounted = geteuid() == 0 && std::system(("mount -t tmpfs -o ro,size=1m lexorb-test " + profile).c_str()) == 0;
    // Read and execute let the folder be entered and listed but not written to.
    if (!mounted)
        std::filesystem::permissions(profile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Skipped for root when the mount failed: root could write to the folder anyway, and the
    // refusal would not come.
    if (mounted || geteuid() != 0)
        expectRefusal("read-only", "it cannot be written");
    // Has to come before the permissions are restored, which should reach the real folder, and
    // before TearDown, which cannot remove a mount point.
    if (mounted)
        std::system(("umount " + profile).c_str());
    // Gives write access back, so that the next case is not refused for this reason and the folder
    // can be deleted.
    std::filesystem::permissions(profile, std::filesystem::perms::owner_all);

    // Another user's folder: only root can make one.
    if (geteuid() == 0 && chown(profile.c_str(), 65534, 65534) == 0) {
        // The folder is writable for root again by now, so ownership is the only thing left to
        // object to.
        expectRefusal("another user's", "it belongs to another user");
        // Handed back at once, so the folder is the test user's own again for the clean-up.
        ASSERT_EQ(chown(profile.c_str(), 0, 0), 0);
    }
}

TEST_F(HostWindow, KeepsItsProfileToThisUserWhateverTheUmask)
{
    // A mask of 0 removes nothing from the modes a program asks for, and the started program
    // inherits it. Files opened with a common mode such as 0666 would then be readable and
    // writable by everybody, so the program has to narrow the modes itself.
    mode_t before = umask(0);
    auto outcome = ProbeRun::run({ eval("localStorage.setItem('lexorb.modeTest', 'x'); return true;"), { { "do", "close" } } }, home);
    // Restored before the first assertion, because a failed ASSERT returns from the test and the
    // mask belongs to the whole test process.
    umask(before);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.errorText;
    int files = 0;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(home + "/data")) {
        // Sockets are not stored data, and for a symbolic link status() would report the mode of
        // its target.
        if (entry.is_symlink() || entry.is_socket())
            continue;
        // Keeps the nine bits for owner, group and others and drops special ones such as the
        // sticky bit, which would break the exact comparison.
        auto mode = static_cast<unsigned>(entry.status().permissions()) & 0777;
        EXPECT_EQ(mode, entry.is_directory() ? 0700u : 0600u) << entry.path();
        files += entry.is_regular_file() ? 1 : 0;
    }
    // Without this the loop could pass by finding nothing but folders.
    EXPECT_GT(files, 0) << "the profile holds no files";
}

TEST_F(HostWindow, ASecondStartOnTheProfileHandsOverAndLeavesItAlone)
{
    // The first program stores its value and then stops at "waitPresented" until the second start
    // reaches it. Only then does it read the value back, so that read comes after the second start
    // has asked for the window.
    auto first = ProbeRun::start({ eval("localStorage.setItem('lexorb.instanceTest', 'first'); return true;"),
        { { "do", "waitPresented" } }, eval("return localStorage.getItem('lexorb.instanceTest');"), { { "do", "close" } } }, home);
    // Makes sure the first program holds the profile and has stored its value. Started earlier,
    // the second could become the one that owns the profile.
    ASSERT_TRUE(first.waitFor("step"));
    // Its steps would overwrite the value and close, but they must not run at all: it hands over
    // and ends with status 0 by itself.
    auto second = ProbeRun::run({ eval("localStorage.setItem('lexorb.instanceTest', 'second'); return true;"), { { "do", "close" } } },
        home, LEXORB_PROBE_PATH, {}, "second");
    EXPECT_EQ(second.exitStatus, 0) << second.errorText;
    EXPECT_EQ(second.count("loaded"), 0) << "the second start loaded the page";
    EXPECT_EQ(second.count("dialog"), 0);
    auto firstOutcome = first.finish();
    ASSERT_EQ(firstOutcome.exitStatus, 0) << firstOutcome.errorText;
    EXPECT_EQ(firstOutcome.count("presented"), 1);
    // Step 1 is the wait, so the value read back is result 2. "second" here would mean that both
    // starts wrote to one profile.
    EXPECT_EQ(firstOutcome.result(2), "first");

    // Without a running window to answer (its socket gone), the second start says so and still
    // leaves the profile alone.
    auto again = ProbeRun::start({ eval("return true;"), { { "do", "wait" }, { "ms", 5000 } }, { { "do", "close" } } }, home);
    ASSERT_TRUE(again.waitFor("step"));
    // The running program keeps the profile but can no longer be reached, which separates "in use"
    // from "answers".
    std::filesystem::remove(home + "/data/com.tarnel.lexorb/lexorb.socket");
    auto silent = ProbeRun::run({ eval("return true;"), { { "do", "close" } } }, home, LEXORB_PROBE_PATH, {}, "silent");
    EXPECT_EQ(silent.exitStatus, 0) << silent.errorText;
    EXPECT_EQ(silent.count("loaded"), 0);
    // In the case before, the handover was silent. Here nobody brings a window to the front, so
    // one dialog has to tell the user.
    ASSERT_EQ(silent.count("dialog"), 1);
    EXPECT_EQ(again.finish().exitStatus, 0);
}

TEST_F(HostWindow, ReloadsOnceAfterTheWebProcessDiesAndGivesUpOnTheSecond)
{
    // "killWebProcess" continues at the next finished load, so the script after it already runs in
    // the reloaded page. It checks that the stored value survived and that the bridge was set up
    // again.
    auto recovered = ProbeRun::run({
        eval("localStorage.setItem('lexorb.crashTest', 'kept'); return true;"),
        { { "do", "killWebProcess" } },
        eval("return { kept: localStorage.getItem('lexorb.crashTest'), bridge: await lexorbHost.invoke('plugin:app|version') };"),
        { { "do", "close" } },
    }, home);
    ASSERT_EQ(recovered.exitStatus, 0) << recovered.errorText;
    // One load at the start and one after the kill. A third would mean the page was reloaded more
    // than once for a single failure.
    EXPECT_EQ(recovered.count("loaded"), 2);
    EXPECT_EQ(recovered.result(2), nlohmann::json({ { "kept", "kept" }, { "bridge", "0.2.4" } }));

    // The first kill is answered with a reload, which lets the second one run. After that the
    // program ends by itself, so no "close" step is needed.
    auto given = ProbeRun::run({ eval("return true;"), { { "do", "killWebProcess" } }, { { "do", "killWebProcess" } } }, home);
    EXPECT_EQ(given.exitStatus, 101) << given.errorText;
    EXPECT_EQ(given.count("dialog"), 1);
    EXPECT_NE(given.errorText.find("lexorb stopped: the web engine"), std::string::npos) << given.errorText;
}

TEST_F(HostWindow, TheWindowNeverLeavesItsContent)
{
    // Each way a page can move the top frame; web addresses go to the desktop's browser instead.
    auto outcome = ProbeRun::run({
        eval(R"(
const attempts = [
  () => { location.href = 'https://example.com/assigned'; },
  () => { const form = document.createElement('form'); form.action = 'http://example.com/form'; form.method = 'get';
          document.body.appendChild(form); form.submit(); },
  () => { const meta = document.createElement('meta'); meta.httpEquiv = 'refresh'; meta.content = '0;url=https://example.com/refresh';
          document.head.appendChild(meta); },
  () => { const link = document.createElement('a'); link.href = 'https://example.com/link'; document.body.appendChild(link); link.click(); },
  () => { location.href = 'file:///etc/passwd'; },
  () => { location.href = 'data:text/html,<p>foreign</p>'; },
  () => { location.href = 'ftp://example.com/'; },
  () => { location.href = 'https://example.com/\u2028hidden'; },   // escaped by the page's URL parser
];
for (const attempt of attempts) {
  attempt();
  await new Promise((r) => setTimeout(r, 300));
}
return location.href;)"),
        eval("return location.href;"),
        { { "do", "close" } },
    }, home);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.errorText;
    // Kept so that a failure shows where the page ended up and which addresses were opened.
    reported = outcome;
    // Asked in a step of its own, after all attempts, so it shows the page still running where it
    // started. The 300 ms between attempts keep one navigation from replacing the one before it.
    EXPECT_EQ(outcome.result(1), "lexorb://lexorb.localhost/index.html");
    // Only the first load counts: an attempt that moved the frame, even to come back, would add
    // another.
    EXPECT_EQ(outcome.count("loaded"), 1);
    // Five of the eight attempts reach the browser; the file, data and ftp addresses are dropped
    // altogether. A form sent with get and no fields adds a bare "?", and the line separator
    // U+2028 arrives as its three UTF-8 bytes, %E2%80%A8.
    EXPECT_EQ(outcome.opened(), (std::vector<std::string> { "https://example.com/assigned", "http://example.com/form?",
        "https://example.com/refresh", "https://example.com/link", "https://example.com/%E2%80%A8hidden" }));
}

TEST_F(HostWindow, TheBridgeKeyIsOutOfPageReachAndRenewedWithEachLoad)
{
    // JSON.stringify calls toJSON on the values it writes, so the patched versions see whatever
    // the bridge serialises with page-visible methods. The getter on `args` looks for fields added
    // beside its own, and the command object for a key passed along when it is turned into text.
    // The hooks are removed before the script returns, so they do not run over its own result.
    // sessionStorage survives the load in between and carries the old key to the second script,
    // where %KEY% stands for the new one.
    auto outcome = ProbeRun::run({
        eval(R"(
const seen = [];
const key = '%KEY%';
const look = (value) => {
  const texts = typeof value === 'object' && value ? Object.values(value) : [value];
  for (const text of texts) if (String(text).includes(key)) seen.push(String(text));
};
Object.defineProperty(Object.prototype, 'toJSON', { configurable: true, value: function () { look(this); return this; } });
String.prototype.toJSON = function () { look(this); return String(this); };
const args = { get url() {
  const others = Object.getOwnPropertyNames(this).filter((name) => name !== 'url');
  if (others.length) seen.push('the getter saw ' + others);
  return 'https://tarnel.games/';
} };
const outcome = (promise) => promise.then((ok) => ({ ok }), (error) => ({ error: String(error) }));
const results = {
  version: await outcome(lexorbHost.invoke('plugin:app|version')),
  opened: await outcome(lexorbHost.invoke('plugin:opener|open_url', args)),
  cmdObject: await outcome(lexorbHost.invoke({ toString() { look(this); return 'plugin:app|version'; } })),
};
delete Object.prototype.toJSON;
delete String.prototype.toJSON;
sessionStorage.setItem('lexorb.oldKey', '%KEY%');
return { seen, results };)"),
        { { "do", "load" }, { "uri", "lexorb://lexorb.localhost/index.html" } },
        eval(R"(
const old = sessionStorage.getItem('lexorb.oldKey');
const post = (key) => window.webkit.messageHandlers.lexorbHost.postMessage(JSON.stringify({ key, cmd: 'plugin:app|version', args: {} }))
  .then((ok) => ({ ok }), (error) => ({ error: String(error.message || error) }));
return { renewed: old !== '%KEY%', oldKey: await post(old), newKey: await post('%KEY%'), bridge: await lexorbHost.invoke('plugin:app|version') };)"),
        { { "do", "close" } },
    }, home);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.errorText;
    reported = outcome;
    auto first = outcome.result(0);
    // An empty list counts only together with the next three checks: they show that the bridge did
    // its work while the hooks were in place.
    EXPECT_EQ(first["seen"], nlohmann::json::array()) << "page script saw the key: " << first;
    EXPECT_EQ(first["results"]["version"]["ok"], "0.2.4") << first;
    EXPECT_TRUE(first["results"]["opened"].contains("ok")) << first;
    EXPECT_EQ(first["results"]["cmdObject"]["ok"], "0.2.4") << first;
    auto second = outcome.result(2);
    EXPECT_EQ(second["renewed"], true) << second;
    // The old key must stop working, not merely be joined by a new one.
    EXPECT_EQ(second["oldKey"].value("error", ""), "command refused: missing or wrong bridge key") << second;
    // The channel's reply is JSON text and this script does not parse it, so the quotes are still
    // there. lexorbHost.invoke returns the parsed value, as the next line shows.
    EXPECT_EQ(second["newKey"]["ok"], "\"0.2.4\"") << second;
    EXPECT_EQ(second["bridge"], "0.2.4") << second;
}

}
}
