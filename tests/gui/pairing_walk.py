"""The main job in the window on a wireless-debugging TV, as run-main.sh offers it: both TVs
listed, the second's pairing row, its code typed and paired, its connect port typed and the TLS
connection made, the standard edition installed from the catalog, made the default home, and the
guard switched on. The TV's own state confirms each TV step.

Usage: pairing_walk.py CLI TV_HOST CONNECT_PORT PAIR_PORT CODE VERSION SHOT_CMD... -- ASSISTANT ...
"""

import sys
import time

from atspi_walk import (BUTTON, TEXT, assistant, configure, expect_tv, fail, find, press_button,
                        set_text, split_command, wait_text)

OWN, COMMAND = split_command(sys.argv[1:])
CLI, HOST, CONNECT_PORT, PAIR_PORT, CODE, VERSION = OWN[:6]
configure(CLI, f"{HOST}:{CONNECT_PORT}", OWN[6:], COMMAND)


def main():
    if assistant() is None:
        fail("the assistant never appeared on the accessibility bus")
    print("step: both TVs under 附近的电视 after the automatic search")
    find(BUTTON, lambda name: "192.168.77.2:5555" in name, 30, what="the legacy TV's row")
    find(BUTTON, lambda name: f"{HOST}:{PAIR_PORT}" in name, 30, what="the pairing row")
    time.sleep(13)  # the automatic search's last update rebuilds the list
    press_button(lambda name: "无线配对" in name and f"{HOST}:{PAIR_PORT}" in name, 20,
                 what="the pairing row")
    print("step: the code, 开始无线配对")
    set_text(find(("text",), "无线调试配对码", 20), CODE)
    press_button("开始无线配对")
    wait_text("配对成功", 40)
    print("step: the connect port, 连接这台电视")
    set_text(find(("text",), "连接端口", 20), CONNECT_PORT)
    press_button("连接这台电视")
    find(TEXT, "已连接", 40)
    expect_tv(lambda s: s.get("editions") == [], "a paired TV with nothing installed")

    print("step: 安装 ZentuTV → 标准版 → 安装到这台电视 → 开始安装")
    press_button("安装 ZentuTV")
    press_button("标准版", 30)
    press_button("安装到这台电视")
    press_button("开始安装")
    wait_text("安装完成", 120)
    press_button("返回设备页")
    wait_text(f"已安装 · 标准版 {VERSION}")
    expect_tv(lambda s: s.get("editions") == [0] and s["installedVersions"].get("0") == VERSION,
              "the standard edition installed")

    print("step: the default home")
    press_button(lambda name: name.startswith("默认桌面"), 20, what="the default-home row")
    wait_text("已设为默认桌面", 60)
    expect_tv(lambda s: s.get("homeEdition") == 0, "ZentuTV as the default home")

    print("step: 桌面守护 → 开启守护权限 → 确认开启")
    press_button(lambda name: name.startswith("桌面守护"), 20, what="the guard row")
    press_button("开启守护权限", 40)
    press_button("确认开启", 10)
    wait_text("无障碍服务 · 已开启", 60)
    expect_tv(lambda s: s.get("enabledGuards") == [0], "the standard edition's guard on")
    print("ok: paired, installed, made the home and switched the guard in the window")


main()
