// The registry's samples of the install home, the address form and the update screen: what
// the layout check and the screenshots see without a real core.

#include <gtest/gtest.h>

#include <QTest>

#include "app/kit/navigation_stack.h"
#include "app/screens/install_home_screen.h"
#include "app/shell/screen_registry.h"
#include "app/shell/visible_texts.h"

namespace zentutv {
namespace {

TEST(ReachRegistry, SamplesShowTheirFullestStates) {
  struct Case {
    const char* screen;
    QStringList texts;
  };
  const std::vector<Case> cases = {
      {"home",
       {"附近的电视", "客厅电视", "卧室电视", "上次连接", "TCL 电视", "192.168.100.200:37001",
        "重新连接"}},
      {"address", {"地址直连", "输入电视显示的 IP 和连接端口。可以直接粘贴完整的 IP:端口。"}},
      {"address-pairing",
       {"192.168.100.200", "37002", "37001", "开始无线配对",
        "配对端口和连接端口是两个地址。配对成功后，可填写首页的连接端口。"}},
      {"address-paired",
       {"192.168.100.200", "37001", "配对成功。填入无线调试首页的连接端口，再连接电视。"}},
      {"update", {"当前 iOS 版本 1.4.2", "可下载 iOS 1.10", "下载新版 IPA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const ScreenEntry* entry = FindScreen(QString::fromLatin1(c.screen));
    ASSERT_NE(entry, nullptr);
    NavigationStack stack;
    stack.resize(390, 1400);
    entry->make(stack, ScreenOptions{});
    stack.show();
    auto* home = qobject_cast<ZentuInstallHome*>(stack.Top());
    if (home != nullptr) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !home->searching(); }, 10000));
    }
    QTest::qWait(100);
    if (home != nullptr) {
      EXPECT_EQ(home->nearby().size(), 4u) << "two TVs, four services";
    }
    const QStringList shown = VisibleTexts(&stack);
    for (const QString& text : c.texts) {
      EXPECT_TRUE(shown.contains(text))
          << text.toStdString() << " not in: " << shown.join(" | ").toStdString();
    }
  }
}

}  // namespace
}  // namespace zentutv
