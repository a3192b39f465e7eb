// Without a TV the registry shows the install screens over the sample core at their fullest, as
// the layout check renders them: three online choices (one the TV cannot take) with three
// follow-ups, and a finished install whose guard follow-up lists all seven permissions.

#include <gtest/gtest.h>

#include <QProgressBar>
#include <memory>

#include "app/kit/navigation_stack.h"
#include "app/screens/install_options_screen.h"
#include "app/screens/progress_screen.h"
#include "app/shell/screen_registry.h"
#include "tests/gui/scripted_install_core.h"

namespace zentutv {
namespace {

// The screen the registry shows for `name` without a TV, once `ready` holds for it.
template <typename Screen, typename Ready>
Screen* ShownByRegistry(NavigationStack& stack, const char* name, Ready ready) {
  stack.resize(390, 844);
  FindScreen(QString::fromLatin1(name))->make(stack, ScreenOptions{});
  stack.show();
  const bool shown = QTest::qWaitFor(
      [&] {
        auto* screen = qobject_cast<Screen*>(stack.Top());
        return screen != nullptr && ready(screen);
      },
      5000);
  return shown ? qobject_cast<Screen*>(stack.Top()) : nullptr;
}

TEST(InstallScreensRegistry, WithoutATVBothScreensShowTheSampleAtItsFullest) {
  NavigationStack options_stack;
  auto* options = ShownByRegistry<ZentuInstallOptions>(
      options_stack, "install-options",
      [](ZentuInstallOptions* screen) { return ShownButton(screen, "轻量版") != nullptr; });
  ASSERT_NE(options, nullptr);
  int disabled = 0;
  for (const char* title : {"标准版", "守护版", "轻量版"}) {
    QAbstractButton* choice = ShownButton(options->choices(), title);
    ASSERT_NE(choice, nullptr) << title;
    disabled += choice->isEnabled() ? 0 : 1;
  }
  EXPECT_EQ(disabled, 1);
  EXPECT_NE(ShownLabel(options, "这个安装包与电视的处理器架构不匹配。"), nullptr);
  EXPECT_EQ(options->plans().size(), 3u);

  NavigationStack progress_stack;
  auto* progress = ShownByRegistry<ZentuProgress>(
      progress_stack, "progress",
      [](ZentuProgress* screen) { return screen->doneButton()->isVisibleTo(screen); });
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->heading()->text().toStdString(), "安装完成");
  EXPECT_EQ(progress->detail()->text().count(QStringLiteral(" · ")), 7);
  EXPECT_TRUE(progress->bar()->isVisibleTo(progress));
}

}  // namespace
}  // namespace zentutv
