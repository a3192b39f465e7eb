"""The whole assistant walked as a person with a screen reader would: only through the desktop's
accessibility bus (find by role and name, press, read texts), one simulated TV in the test LAN
whose own state is read back after each step with `zentutv state --json`.

Usage (from whole_app_walk_test.sh, inside the LAN with Xvfb, a session bus and the
accessibility bus): whole_app_walk.py CLI TV_ADDRESS VERSION TREE_OUT SHOT_CMD...
On a failure it prints the accessibility tree, saves a screenshot and exits 1.
"""

import json
import subprocess
import sys
import time

import pyatspi

CLI, TV, VERSION, TREE_OUT = sys.argv[1:5]
SHOT = sys.argv[5:]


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
    limit = time.monotonic() + (30 if wait else 0)
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "zentutv-assistant":
                return app
        if time.monotonic() >= limit:
            return None
        time.sleep(0.2)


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


def main():
    assistant_app = assistant()
    if assistant_app is None:
        fail("the assistant never appeared on the accessibility bus")
    print("step: 搜索附近电视")
    press_button("搜索附近电视")
    # The list settles when the search ends (12 s): the button takes its title back.
    find(BUTTON, "正在搜索附近电视", 10)
    find(BUTTON, "搜索附近电视", 30)
    row = press_button(lambda name: TV in name, 30, what=f"the row of {TV}")
    print(f"step: the TV's row ({row})")
    find(TEXT, "已连接", 30)  # the state was read, not only the link made
    with open(TREE_OUT, "w", encoding="utf-8") as out:
        out.write(tree(assistant()) + "\n")
    print(f"step: desktop options read (tree in {TREE_OUT})")
    expect_tv(lambda s: s.get("editions") == [], "that nothing is installed yet")

    print("step: 安装 ZentuTV → 轻量版 → 安装到这台电视 → 开始安装")
    press_button("安装 ZentuTV")
    press_button("轻量版", 30)
    press_button("安装到这台电视")
    press_button("开始安装")
    wait_text("安装完成", 120)
    expect_tv(lambda s: s.get("editions") == [2] and s["installedVersions"].get("2") == VERSION,
              "the lite edition installed")

    print("step: 返回设备页")
    press_button("返回设备页")
    wait_text(f"已安装 · 轻量版 {VERSION}")

    print("step: the default-home row")
    press_button(lambda name: name.startswith("默认桌面"), 20, what="the default-home row")
    wait_text("已设为默认桌面", 60)
    expect_tv(lambda s: s.get("homeEdition") == 2, "ZentuTV lite as the default home")

    print("step: 管理 ZentuTV → 前往安装与调试")
    press_button("管理 ZentuTV")
    press_button("前往安装与调试")
    find(BUTTON, lambda name: name.startswith("默认桌面"), 10,
         what="the install tab's desktop options again")
    print("ok: the whole walk")


main()
