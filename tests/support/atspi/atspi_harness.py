"""Reads a running program's accessibility tree from outside, as a screen reader does.

Run inside run-with-atspi.sh (which provides the X server and the buses). Used by the tests
that start zentutv-assistant and check what a screen reader would find:

    from atspi_harness import Harness
    with Harness(["zentutv-assistant", "--screen", "help"], "zentutv-assistant") as app:
        button = app.wait_for(role="push button", name="打开官网安装指南")
        app.press(button)
        events = app.events_after(lambda: ..., "object:announcement")

Nodes are pyatspi Accessible objects; `describe` turns one into (role, name, states).
"""

import faulthandler
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

DEFAULT_TIMEOUT = 20.0

# A call into a program that stopped answering blocks in the accessibility library, below the
# waits' own time limits; print where every thread stands, well before CTest kills the test.
faulthandler.dump_traceback_later(100, repeat=True)


def role_of(node):
    return node.getRoleName()


def states_of(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def describe(node):
    return (role_of(node), node.name or "", sorted(states_of(node)))


def walk(node, depth=0):
    """Every node under `node` (itself first), with its depth; defunct nodes are skipped."""
    if node is None:
        return
    try:
        count = node.childCount
    except GLib.GError:
        return
    yield node, depth
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except GLib.GError:
            continue
        yield from walk(child, depth + 1)


def dump(node):
    """The tree under `node`, one indented "role 'name' [states]" line per node."""
    lines = []
    for each, depth in walk(node):
        role, name, states = describe(each)
        lines.append("  " * depth + f"{role} {name!r} {states}")
    return "\n".join(lines)


def pump(seconds):
    """Lets the accessibility library deliver queued events for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


class Harness:
    """Starts `command`, finds its application node named `app_name` on the desktop, records
    the events it is asked to, and stops the program on exit."""

    def __init__(self, command, app_name, env=None, timeout=DEFAULT_TIMEOUT):
        self.command = command
        self.app_name = app_name
        self.env = dict(os.environ, **(env or {}))
        self.timeout = timeout
        self.process = None
        self.app = None
        self.events = []
        self._listening = set()

    def __enter__(self):
        self.process = subprocess.Popen(self.command, env=self.env)
        self.app = self._wait(self._find_app, f"application {self.app_name!r}")
        return self

    def __exit__(self, *exc):
        for kind in self._listening:
            pyatspi.Registry.deregisterEventListener(self._record, kind)
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return False

    def _wait(self, probe, what):
        end = time.monotonic() + self.timeout
        while time.monotonic() < end:
            if self.process.poll() is not None:
                raise AssertionError(f"{self.command[0]} ended ({self.process.returncode}) "
                                     f"before {what} appeared")
            found = probe()
            if found is not None:
                return found
            pump(0.1)
        raise AssertionError(f"no {what} within {self.timeout} s")

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(index)
            except GLib.GError:
                continue
            if app is not None and app.name == self.app_name:
                return app
        return None

    def nodes(self, role=None, name=None):
        """The nodes of the program's tree with this role and/or name, in tree order."""
        return [node for node, _ in walk(self.app)
                if (role is None or role_of(node) == role)
                and (name is None or (node.name or "") == name)]

    def wait_for(self, role=None, name=None):
        """The first node with this role and/or name, once it is in the tree."""
        def probe():
            found = self.nodes(role, name)
            return found[0] if found else None
        return self._wait(probe, f"node role={role!r} name={name!r}")

    def press(self, node):
        """Runs the node's first action (a button's press), as a screen reader's user would."""
        action = node.queryAction()
        if action.nActions < 1:
            raise AssertionError(f"{describe(node)} has no action")
        action.doAction(0)

    def listen(self, *kinds):
        """Starts recording events of these kinds ("object:announcement", "focus:", ...)."""
        for kind in kinds:
            if kind not in self._listening:
                pyatspi.Registry.registerEventListener(self._record, kind)
                self._listening.add(kind)

    def _record(self, event):
        try:
            source, role = event.source.name or "", role_of(event.source)
        except Exception:  # a source already gone
            source, role = "", ""
        self.events.append((event.type, source, role))

    def wait_for_event(self, matches, seconds=None):
        """The first recorded event for which `matches(type, source_name, source_role)` holds."""
        end = time.monotonic() + (seconds or self.timeout)
        while time.monotonic() < end:
            for event in self.events:
                if matches(*event):
                    return event
            pump(0.1)
        raise AssertionError(f"no matching event; recorded: {self.events}")


if __name__ == "__main__":
    # Prints the tree of a program: atspi_harness.py APP_NAME COMMAND [ARGS...]
    with Harness(sys.argv[2:], sys.argv[1]) as running:
        pump(2)
        print(dump(running.app))
