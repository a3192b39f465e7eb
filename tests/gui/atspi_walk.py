"""Walks the running assistant as a person with a screen reader would: only through the
desktop's accessibility bus (find by role and name among the nodes on screen, press, read texts,
type), and reads the TV's own state with `zentutv state --json`. Shared by the walk scenarios,
run inside the kit's run-with-atspi.sh; the assistant is started and found by the kit's harness.
A failure prints the accessibility tree on screen, saves a screenshot and exits 1.

A scenario's arguments end with `-- ASSISTANT [ARGS...]`, the command that starts the assistant.
"""

import atexit
import json
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "atspi"))
from atspi_harness import Harness  # noqa: E402

# Set by the scenario: the zentutv command line, the TV's address for `zentutv state`, and the
# command that saves a screenshot on failure.
CLI = None
TV = None
SHOT = []


_running = None


def split_command(arguments):
    """The scenario's own arguments and the assistant's command, split at `--`."""
    if "--" not in arguments:
        sys.exit("usage: SCENARIO ARGS... SHOT_CMD... -- ASSISTANT [ARGS...]")
    at = arguments.index("--")
    return arguments[:at], arguments[at + 1:]


def configure(cli, tv, shot, command):
    """Sets what the walk reads the TV with and saves a screenshot with, and starts the
    assistant under the harness (stopped when the walk ends)."""
    global CLI, TV, SHOT, _running
    CLI, TV, SHOT = cli, tv, list(shot)
    _running = Harness(command, "zentutv-assistant", timeout=30)
    try:
        _running.__enter__()
    except AssertionError as error:
        print(f"FAIL: {error}", file=sys.stderr)
        sys.exit(1)
    atexit.register(lambda: _running.__exit__(None, None, None))


def fail(why):
    print(f"FAIL: {why}", file=sys.stderr)
    root = assistant(wait=False)
    if root is not None:
        print(tree(root), file=sys.stderr)
    if SHOT:
        subprocess.run(SHOT, check=False)
        print(f"screenshot: {SHOT[-1]}", file=sys.stderr)
    sys.exit(1)


def assistant(wait=True):
    """The assistant's application node, as the harness found it."""
    del wait
    return _running.app if _running is not None else None


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def shown_nodes(node):
    """Every node on screen under `node`, in reading order."""
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is None or not showing(child):
            continue
        yield child
        yield from shown_nodes(child)


def tree(node, depth=0):
    lines = []
    for child in [node] if depth == 0 else []:
        lines.append(f"{child.getRoleName()}: {child.name!r}")

    def walk(parent, level):
        for i in range(parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is None or not showing(child):
                continue
            lines.append("  " * level + f"{child.getRoleName()}: {child.name!r}")
            walk(child, level + 1)

    walk(node, 1)
    return "\n".join(lines)


def find(roles, match, seconds=20, what=None):
    """The first node on screen whose role is one of `roles` and whose name `match` accepts."""
    if isinstance(roles, str):
        roles = (roles,)
    if isinstance(match, str):
        text = match
        what = what or repr(text)
        match = lambda name: name == text  # noqa: E731
    limit = time.monotonic() + seconds
    while True:
        root = assistant()
        if root is None:
            fail("the assistant is not on the accessibility bus")
        for node in shown_nodes(root):
            try:
                if node.getRoleName() in roles and match(node.name or ""):
                    return node
            except Exception:
                continue
        if time.monotonic() >= limit:
            fail(f"nothing on screen is {what or match} ({'/'.join(roles)})")
        time.sleep(0.2)


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = names.index("Press") if "Press" in names else 0
    if not action.doAction(index):
        raise RuntimeError(f"{node.name!r} did not take the press")


BUTTON = ("push button", "toggle button", "page tab", "radio button", "check box")
TEXT = ("label", "heading", "static", "text")


def set_text(node, text):
    """Types `text` into a text field, as a screen reader's user would."""
    node.queryEditableText().setTextContents(text)


def press_button(match, seconds=20, what=None):
    """Presses the button on screen that `match` names, finding it again when the screen rebuilt
    it between the finding and the press. Returns its name."""
    limit = time.monotonic() + seconds
    while True:
        node = find(BUTTON, match, seconds, what)
        try:
            name = node.name
            press(node)
            return name
        except Exception as error:  # the object went between finding and pressing
            if time.monotonic() >= limit:
                fail(f"could not press {what or match!r}: {error}")
            time.sleep(0.2)


def wait_text(text, seconds=30):
    return find(TEXT + BUTTON, lambda name: text in name, seconds, what=f"a text holding {text!r}")


def tv_state():
    result = subprocess.run([CLI, "state", TV, "--json"], capture_output=True, text=True,
                            check=False, timeout=60)
    try:
        return json.loads(result.stdout)
    except json.JSONDecodeError:
        fail(f"zentutv state printed no JSON: {result.stdout!r} {result.stderr!r}")


def expect_tv(check, why):
    state = tv_state()
    if not check(state):
        fail(f"the TV's own state does not confirm {why}: {json.dumps(state, ensure_ascii=False)}")
