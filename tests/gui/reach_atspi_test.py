"""The install home and the pairing form of the running assistant, over its sample core, read
and pressed through the accessibility bus as a screen reader does. Run by CTest inside
tests/support/atspi/run-with-atspi.sh; the assistant's path is the first argument."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "atspi"))
from atspi_harness import Harness, walk, describe  # noqa: E402

ASSISTANT = sys.argv.pop(1) if len(sys.argv) > 1 else "zentutv-assistant"


def assistant(screen):
    return Harness([ASSISTANT, "--screen", screen, "--sample"], "zentutv-assistant")


class InstallHome(unittest.TestCase):
    def test_rows_headers_pictures_and_the_users_search_announced(self):
        with assistant("home") as app:
            row = app.wait_for(role="push button", name="客厅电视，无线调试 · 192.168.100.200:37001")
            self.assertEqual(row.childCount, 0, "a row is one element")
            app.wait_for(role="push button", name="卧室电视，传统调试 · 192.168.100.201:5555")
            headings = [node.name for node in app.nodes(role="heading")]
            for text in ("连接电视", "附近的电视"):
                self.assertIn(text, headings)
            unnamed = [describe(node) for node, _ in walk(app.app)
                       if node.getRoleName() in ("image", "icon") and not node.name]
            self.assertEqual(unnamed, [], "the row icons and the recent TV's glyph are left out")
            # The automatic search holds the button disabled until it ends.
            search = app._wait(lambda: next(
                (node for node in app.nodes(role="push button", name="搜索附近电视")
                 if "enabled" in describe(node)[2]), None), "the search button enabled")
            app.listen("object:state-changed:showing")
            app.press(search)
            app.wait_for_event(lambda kind, source, role: kind.startswith(
                "object:state-changed:showing") and role == "notification"
                and source == "请选择你要连接的电视。")


class PairingForm(unittest.TestCase):
    def test_the_code_typed_pairs_and_the_form_asks_for_the_connect_port(self):
        with assistant("address-pairing") as app:
            for name in ("电视 IP 地址", "配对端口", "连接端口"):
                app.wait_for(role="text", name=name)
            code = app.wait_for(role="text", name="无线调试配对码")
            code.queryEditableText().setTextContents("123456")
            app.press(app.wait_for(role="push button", name="开始无线配对"))
            app.wait_for(role="push button", name="连接这台电视")
            app.wait_for(name="配对成功。填入无线调试首页的连接端口，再连接电视。")
            hidden = [describe(node) for node in app.nodes(role="text", name="无线调试配对码")
                      if "showing" in describe(node)[2]]
            self.assertEqual(hidden, [], "the pairing fields are off screen once paired")


if __name__ == "__main__":
    unittest.main(verbosity=2)
