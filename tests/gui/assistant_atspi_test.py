"""The running assistant under Xvfb, read from outside through the accessibility bus (the tree
a screen reader or dogtail sees). Run by CTest inside tests/support/atspi/run-with-atspi.sh;
the assistant's path is the first argument."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "atspi"))
from atspi_harness import Harness, walk, describe  # noqa: E402

ASSISTANT = sys.argv.pop(1) if len(sys.argv) > 1 else "zentutv-assistant"

HELP_HEADINGS = ["连接与安装指南", "在哪里查看电视地址？", "为什么搜不到电视？", "电视只显示六位配对码",
                 "电视拒绝安装", "电视已经装好 ZentuTV"]
HELP_BUTTONS = ["查看完整安装教程", "开源说明与问题反馈"]


def assistant(screen):
    return Harness([ASSISTANT, "--screen", screen], "zentutv-assistant")


class HelpScreenTree(unittest.TestCase):
    def test_headers_buttons_and_no_decoration(self):
        with assistant("help") as app:
            app.wait_for(role="push button", name=HELP_BUTTONS[0])
            headings = [node.name for node in app.nodes(role="heading")]
            for text in HELP_HEADINGS:
                self.assertIn(text, headings, f"{text} is a header; headers: {headings}")
            for title in HELP_BUTTONS:
                buttons = app.nodes(role="push button", name=title)
                self.assertEqual(len(buttons), 1, title)
                self.assertEqual(buttons[0].childCount, 0,
                                 f"{title} is one element, its symbol and label not read again")
                self.assertIn("focusable", describe(buttons[0])[2])
            # The topic tiles and button symbols are unnamed pictures; none is in the tree. The
            # app mark keeps its name.
            unnamed = [describe(node) for node, _ in walk(app.app)
                       if node.getRoleName() in ("image", "icon") and not node.name]
            self.assertEqual(unnamed, [], "symbol tiles are hidden from accessibility")


class Announcements(unittest.TestCase):
    def test_an_announcement_arrives_on_the_bus(self):
        with assistant("link-form") as app:
            field = app.wait_for(role="text", name="电视设置链接")
            field.queryEditableText().setTextContents("not a link")
            app.listen("object:state-changed:showing")
            app.press(app.wait_for(role="push button", name="保存并打开"))
            text = "这个链接无法打开电视设置。请复制 ZentuTV 电视页面显示的完整链接。"
            app.wait_for_event(lambda kind, source, role: kind.startswith(
                "object:state-changed:showing") and role == "notification" and source == text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
