#!/usr/bin/python3
"""The desktop window as a screen reader on the desktop meets it: level 1 opened, its board read as
text, a guess typed and its verdict heard, all through the accessibility bus (AT-SPI).

    tests/host/atspi_window.py [PROGRAM]     (under a display: xvfb-run -a tests/host/atspi_window.py)

PROGRAM is the probe build by default (build/native/tests/host/lexorb_probe). The script starts a
private session bus of its own (dbus-run-session), on which the accessibility bus starts when the
program asks for it, and a throwaway home for the program. Where the tools are absent it says so and
passes, except on CI (CI set), which installs them with scripts/setup and must run it.

The window's own tree (application, frame, web view) is on the registry; the page's tree is served
by the web engine's content process under a bus name of its own, which this GTK does not plug into
the window's tree, so it is read from there with the same AT-SPI calls a reader makes.
"""
import itertools
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
privateBusMark = "LEXORB_ATSPI_PRIVATE_BUS"


def skipOrFail(reason, remedy="scripts/setup installs it"):
    if os.environ.get("CI"):
        print(f"atspi_window: {reason} ({remedy}); CI must run it", file=sys.stderr)
        sys.exit(1)
    print(f"atspi_window: skipped: {reason} ({remedy})")
    sys.exit(0)


if not os.environ.get(privateBusMark):
    if not shutil.which("dbus-run-session"):
        skipOrFail("dbus-run-session is not installed")
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        skipOrFail("at-spi2-core is not installed")
    if not os.environ.get("DISPLAY"):
        skipOrFail("no display", "run it under xvfb-run")
    os.environ[privateBusMark] = "1"
    os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), *sys.argv[1:]])

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib
    import pyatspi
except (ImportError, ValueError) as error:
    skipOrFail(f"python3-pyatspi is not installed ({error})")

accessibleInterface = "org.a11y.atspi.Accessible"


def fail(message):
    raise AssertionError(message)


def waitUntil(what, probe, seconds=30, shown=None):
    """Calls `probe` until it returns something true, and returns that; fails naming `what`."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        try:
            last = probe()
        except GLib.Error as error:
            last = error
        if last and not isinstance(last, GLib.Error):
            return last
        time.sleep(0.1)
    fail(f"never {what} ({shown() if shown else f'last: {last!r}'})")


class PageTree:
    """The page's accessibility tree as the content process serves it on the accessibility bus."""

    def __init__(self, bus, owner, rootPath):
        self.bus, self.owner, self.rootPath = bus, owner, rootPath

    def call(self, path, interface, method, arguments=None):
        return self.bus.call_sync(self.owner, path, interface, method, arguments, None, 0, 5000, None).unpack()

    def name(self, path):
        return self.call(path, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (accessibleInterface, "Name")))[0]

    def role(self, path):
        return Atspi.Role(self.call(path, accessibleInterface, "GetRole")[0])

    def attributes(self, path):
        return self.call(path, accessibleInterface, "GetAttributes")[0]

    def children(self, path):
        return [child for _, child in self.call(path, accessibleInterface, "GetChildren")[0]]

    def text(self, path):
        if "org.a11y.atspi.Text" not in self.call(path, accessibleInterface, "GetInterfaces")[0]:
            return ""
        # The object replacement character stands for a child with text of its own.
        return self.call(path, "org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (0, -1)))[0].replace("\ufffc", "")

    def walk(self, path=None):
        path = path or self.rootPath
        yield path
        for child in self.children(path):
            yield from self.walk(child)

    def find(self, test, under=None):
        return next((path for path in self.walk(under) if test(path)), None)

    def leafTexts(self, under):
        """The texts under `under` in reading order, as a reader speaks them line by line."""
        children = self.children(under)
        if not children:
            text = self.text(under).strip()
            return [text] if text else []
        own = self.text(under).strip()
        below = [line for child in children for line in self.leafTexts(child)]
        # A list item's text is its own, the bullet being its only child.
        return [own] if self.role(under) == Atspi.Role.LIST_ITEM and own else below

    def doAction(self, path):
        return self.call(path, "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)))[0]


def accessibilityBus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), 0, 5000, None).unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def pageTree(bus):
    """The content process's tree, once it serves one; None until then."""
    names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                          None, None, 0, 5000, None).unpack()[0]
    for name in names:
        if "WebProcess" not in name:
            continue
        owner = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                              GLib.Variant("(s)", (name,)), None, 0, 5000, None).unpack()[0]
        xml = bus.call_sync(owner, "/org/a11y/webkit/accessible", "org.freedesktop.DBus.Introspectable", "Introspect",
                            None, None, 0, 5000, None).unpack()[0]
        roots = Gio.DBusNodeInfo.new_for_xml(xml).nodes
        if roots:
            return PageTree(bus, owner, "/org/a11y/webkit/accessible/" + roots[0].path)
    return None


def windowOnRegistry():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in (desktop.getChildAtIndex(index) for index in range(desktop.childCount)):
        if application is None:
            continue
        for frame in (application.getChildAtIndex(index) for index in range(application.childCount)):
            if frame is not None and frame.getRoleName() == "frame" and frame.name == "lexorb":
                return frame
    return None


def pressKeys(keys):
    for key in keys:
        Atspi.generate_keyboard_event(key, None, Atspi.KeySynthType.SYM)
        time.sleep(0.05)


returnKey = 0xFF0D


def playLevelOne(tree):
    playButton = waitUntil("found the menu's Play level 1", lambda: tree.find(
        lambda path: tree.role(path) == Atspi.Role.PUSH_BUTTON and tree.name(path).startswith("Play level 1")))
    tree.doAction(playButton)

    region = waitUntil("found the Board region", lambda: tree.find(
        lambda path: tree.attributes(path).get("xml-roles") == "region" and tree.name(path) == "Board"))
    slotPattern = re.compile(r"^\d+ (across|down), 3 letters: ")
    lines = waitUntil("read the board's slots", lambda: (lines := tree.leafTexts(region))
                      and sum(1 for line in lines if slotPattern.match(line)) == 3 and lines)
    slots = [line for line in lines if slotPattern.match(line)]
    for slot in slots:
        if not re.fullmatch(r"\d+ (across|down), 3 letters: blank, blank, blank", slot):
            fail(f"a slot of a fresh level reads {slot!r}")
    if "Word: none yet" not in lines:
        fail(f"the board's word line is missing from {lines}")
    letters = lines[lines.index("Letter wheel") + 1].split(", ")
    if len(letters) != 3 or not all(re.fullmatch(r"[A-Z]", letter) for letter in letters):
        fail(f"the wheel reads {letters}")

    live = tree.find(lambda path: tree.attributes(path).get("id") == "announce")
    attributes = tree.attributes(live)
    if attributes.get("live") != "polite" or attributes.get("xml-roles") != "status":
        fail(f"the announcements are not a polite status region: {attributes}")
    # A fresh player hears the first level's tip a moment after the level opens; it is heard before
    # playing so that it cannot take a verdict's place in the region while the verdict is awaited.
    waitUntil("heard the first level's tip", lambda: tree.text(live) == "Swipe across the letters to make a word.", 10,
              lambda: f"the live region says {tree.text(live)!r}")
    wordLine = tree.find(lambda path: tree.text(path).startswith("Word: "), region)

    # Every order of the wheel's letters typed on the keyboard, each verdict read from the live region.
    found = []
    for guess in itertools.permutations(letters):
        word = "".join(guess)
        pressKeys(ord(letter.lower()) for letter in guess)
        waitUntil(f"saw {word} in the word line", lambda: tree.text(wordLine) == "Word: " + ", ".join(guess), 10)
        pressKeys([returnKey])
        said = waitUntil(f"heard the verdict on {word}", lambda: (text := tree.text(live)).startswith(word + ", ") and text, 10,
                         lambda: f"the live region says {tree.text(live)!r}, the word line {tree.text(wordLine)!r}")
        if not re.search(r", (\d+ words? left|all words found\. Level 1 solved! \+10 coins|already found|not a word|bonus word, jar \d+ of 10)$", said):
            fail(f"the verdict on {word} reads {said!r}")
        if re.search(r"left$|solved", said):
            found.append(guess)
        if "solved" in said:
            break
    if not found:
        fail("no order of the wheel's letters was a word of the level")
    return tree, region, found


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/native/tests/host/lexorb_probe")
    if not os.access(program, os.X_OK):
        fail(f"{program} is not built (buildHost builds it)")
    home = tempfile.mkdtemp(prefix="lexorb-atspi-")
    stepsPath = os.path.join(home, "steps.json")
    with open(stepsPath, "w") as steps:
        json.dump([], steps)
    environment = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache",
                       XDG_CONFIG_HOME=home + "/config", GSK_RENDERER="cairo", WEBKIT_DISABLE_COMPOSITING_MODE="1",
                       LEXORB_PROBE_STEPS=stepsPath)
    # Either would keep the window off the accessibility bus.
    for variable in ("NO_AT_BRIDGE", "GTK_A11Y"):
        environment.pop(variable, None)
    errors = open(os.path.join(home, "stderr.txt"), "w+")
    child = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors,
                             start_new_session=True)
    try:
        waitUntil("saw the window on the accessibility registry", windowOnRegistry, 60)
        bus = accessibilityBus()
        tree = waitUntil("found the page's tree on the accessibility bus", lambda: pageTree(bus), 60)
        tree, region, found = playLevelOne(tree)
        # A found word is written into its slot, which the board's text reads letter by letter.
        spelled = [", ".join(guess) for guess in found]
        slots = tree.leafTexts(region)
        if not any(line.endswith(f": {spelling}, found") for line in slots for spelling in spelled):
            fail(f"no slot reads a found word {spelled}: {slots}")
        print(f"atspi_window: ok: level 1 read and played through AT-SPI ({len(found)} words found)")
    except AssertionError as error:
        errors.seek(0)
        print(f"atspi_window: FAILED: {error}\nthe program's error output:\n{errors.read()[-3000:]}", file=sys.stderr)
        return 1
    finally:
        # The web engine's processes are in the program's session: end them all with it.
        for ending in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(child.pid, ending)
                child.wait(10)
                break
            except ProcessLookupError:
                break
            except subprocess.TimeoutExpired:
                continue
        shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
