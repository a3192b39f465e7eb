"""The whole-app walk on a TV with legacy debugging: the search, the TV's row, the lite install
from the catalog, the default home, then the Manage tab's way back to the install tab. The TV's
own state confirms each TV step.

Usage: whole_app_walk.py CLI TV_ADDRESS VERSION TREE_OUT SHOT_CMD... -- ASSISTANT [ARGS...]
"""

import sys

from atspi_walk import (BUTTON, TEXT, assistant, configure, expect_tv, fail, find, press_button,
                        split_command, tree, wait_text)

OWN, COMMAND = split_command(sys.argv[1:])
CLI, TV, VERSION, TREE_OUT = OWN[:4]
configure(CLI, TV, OWN[4:], COMMAND)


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
