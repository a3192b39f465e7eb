"""The desktop options, guard details and restore screens of the running assistant, read from outside
through the accessibility bus as a screen reader does, against a simulated TV with the standard
stand-in installed. Run by desktop_atspi_test.sh (a private network with the TV, then
run-with-atspi.sh); the assistant's path and the TV's address are the arguments."""

import os
import sys
import unittest

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "atspi"))
from atspi_harness import Harness, pump, states_of, walk  # noqa: E402

ASSISTANT, TV = sys.argv.pop(1), sys.argv.pop(1)
ROWS = ["默认桌面，设为系统默认桌面", "桌面守护，无障碍未开启", "打赏", "恢复与卸载"]


class DesktopOptionsTree(unittest.TestCase):
    def test_card_rows_and_announcements(self):
        with Harness([ASSISTANT, "--screen", "desktop", "--tv", TV], "zentutv-assistant") as app:
            # The read's end is announced; a successful read with no text of its own says so.
            app.wait_for(role="notification", name="已连接电视")
            labels = [node.name for node, _ in walk(app.app)
                      if node.getRoleName() == "label" and node.name
                      and node.getState().contains(pyatspi.STATE_SHOWING)]
            card = labels.index("已连接") - 1
            self.assertEqual(labels[card + 1:card + 4], ["已连接", "Android 14", "已安装 · 标准版 4.2.1"],
                             f"the device card reads in order: {labels}")
            self.assertTrue(labels[card], "the TV's name comes first")
            for name in ROWS:
                rows = app.nodes(role="push button", name=name)
                self.assertEqual(len(rows), 1, name)
                self.assertEqual(rows[0].childCount, 0, f"{name}: one element, its labels not read again")
            self.assertEqual(len(app.nodes(role="push button", name="刷新状态")), 2,
                             "the bar's refresh item and the footer's")
            self.assertEqual(len(app.nodes(role="push button", name="更多")), 1)

            app.press(app.wait_for(role="push button", name="桌面守护，无障碍未开启"))
            app.wait_for(role="notification", name="已核对本次权限结果")
            headings = [node.name for node in app.nodes(role="heading")]
            self.assertIn("无障碍服务 · 未开启", headings, headings)


class RestoreScreenTree(unittest.TestCase):
    def test_uninstall_waits_for_a_restore_confirmed_in_its_alert(self):
        with Harness([ASSISTANT, "--screen", "restore", "--tv", TV], "zentutv-assistant") as app:
            restore = app.wait_for(role="push button", name="恢复并检查桌面")
            remove = app.wait_for(role="push button", name="卸载这版 ZentuTV")
            self.assertNotIn("sensitive", states_of(remove), "no uninstall before a restore")
            self.assertIn("com.google.android.tvlauncher",
                          [node.name for node in app.nodes(role="label")], "the factory home")
            app.listen("object:state-changed:showing")
            app.press(restore)
            app.press(app.wait_for(role="push button", name="确认恢复"))
            for _ in range(300):
                if "sensitive" in states_of(remove):
                    break
                pump(0.1)
            self.assertIn("sensitive", states_of(remove), "a restore that succeeded opens uninstall")
            app.wait_for_event(lambda kind, source, role: kind.startswith(
                "object:state-changed:showing") and role == "notification" and source)


if __name__ == "__main__":
    unittest.main(verbosity=2)
