// The assistant's window: three tabs in order, one navigation stack each, the Manage root's way
// back to the install tab and its first-visit rule, the appearance events of a tab switch, the
// desktop window's sizes and the close rule. Over scripted roots and a scripted link store.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/navigation_stack.h"
#include "app/kit/palette.h"
#include "app/kit/symbols.h"
#include "app/kit/tab_bar.h"
#include "app/kit/zentu_screen.h"
#include "app/shell/close_rule.h"
#include "app/shell/desktop_window.h"
#include "app/shell/shell_tabs.h"
#include "app/shell/zentu_scene_delegate.h"
#include "app/shell/zentu_tab_bar_controller.h"
#include "platform/main_queue.h"
#include "settings_link/manage_root.h"

namespace zentutv {
namespace {

constexpr char kLink[] = "http://192.168.1.20:8790/abcd1234/";

// Records what a screen heard, in order, into a shared log.
class RecordingScreen final : public ZentuScreen {
 public:
  RecordingScreen(std::string name, std::vector<std::string>* log) : name_(name), log_(log) {}
  void ScreenWillAppear(bool) override { log_->push_back(name_ + " will appear"); }
  void ScreenDidAppear(bool) override { log_->push_back(name_ + " did appear"); }
  void ScreenWillDisappear(bool) override { log_->push_back(name_ + " will disappear"); }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

QAbstractButton* ButtonTitled(QWidget* root, const QString& title) {
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    if (button->text() == title || button->accessibleName() == title) return button;
  }
  return nullptr;
}

class ShellTest : public ::testing::Test {
 protected:
  // The shell over recording roots for the install and help tabs, a Manage root over a link
  // store holding `saved`, and a stand-in TV page.
  void Show(std::optional<std::string> saved, int first_tab = kInstallTab) {
    saved_ = std::move(saved);
    ShellServices services;
    services.makeInstallHome = [this] { return new RecordingScreen("install", &log_); };
    services.makeHelp = [this] { return new RecordingScreen("help", &log_); };
    services.manage = [this](NavigationStack& stack) {
      ManageRootServices manage;
      manage.store.read = [this] { return saved_; };
      manage.store.save = [](std::string_view) { return true; };
      manage.store.forget = [] {};
      manage.make_settings_page = [this, &stack](const std::string& endpoint, std::function<void()>,
                                                 std::function<void()>) {
        opened_.push_back({endpoint, stack.LastTransitionAnimated()});
        auto* page = new QWidget;
        page->setWindowTitle(QStringLiteral("stand-in page"));
        return page;
      };
      return manage;
    };
    tabs_.reset(scene_.Connect(std::move(services), first_tab));
    tabs_->resize(390, 844);
    tabs_->show();
    QApplication::processEvents();
  }

  // Selects `tab` as a click on its item would, and lets the screens' events run.
  void Select(int tab) {
    tabs_->TabBar()->Item(tab)->click();
    QTest::qWait(50);
  }

  ManageRoot* Manage() const { return dynamic_cast<ManageRoot*>(tabs_->Stack(kManageTab)->At(0)); }

  struct Opened {
    std::string endpoint;
    bool animated;
  };

  ZentuSceneDelegate scene_;
  std::unique_ptr<ZentuTabBarController> tabs_;
  std::optional<std::string> saved_;
  std::vector<std::string> log_;
  std::vector<Opened> opened_;
};

TEST_F(ShellTest, ThreeTabsInOrderWithTheirTitlesAndSymbols) {
  Show(std::nullopt);
  ZentuTabBar* bar = tabs_->TabBar();
  ASSERT_EQ(bar->Count(), 3);
  const char* const titles[] = {"安装与调试", "管理 ZentuTV", "帮助"};
  const char* const symbols[] = {"tv", "slider.horizontal.3", "questionmark.circle"};
  for (int i = 0; i < 3; ++i) {
    QAbstractButton* item = bar->Item(i);
    EXPECT_EQ(item->text(), QString::fromUtf8(titles[i])) << i;
    const QImage shown = item->icon().pixmap(24, QIcon::Normal, QIcon::Off).toImage();
    const QImage symbol = SymbolPixmap(symbols[i], ZentuColor(palette::kTabItem), 24)
                              .toImage()
                              .convertToFormat(shown.format());
    EXPECT_EQ(shown, symbol) << symbols[i] << " is tab " << i << "'s symbol";
  }
  EXPECT_EQ(tabs_->Current(), kInstallTab);
  EXPECT_TRUE(bar->Item(kInstallTab)->isChecked());
  EXPECT_EQ(scene_.window, tabs_.get());
  EXPECT_TRUE(dynamic_cast<ManageRoot*>(tabs_->Stack(kManageTab)->Top()) != nullptr);
}

TEST_F(ShellTest, ARootShowsNoBarAndAPushedScreenABareBackArrow) {
  Show(std::nullopt);
  NavigationStack* install = tabs_->Stack(kInstallTab);
  EXPECT_FALSE(install->BarVisible()) << "the install root stands without a bar";
  auto* pushed = new ZentuScreen;
  pushed->setWindowTitle(QStringLiteral("推入的页面"));
  install->Push(pushed, false);
  QApplication::processEvents();
  EXPECT_TRUE(install->BarVisible());
  EXPECT_TRUE(install->BackButton()->isVisible());
  EXPECT_TRUE(install->BackButton()->text().isEmpty()) << "minimal: the arrow alone";
  EXPECT_EQ(install->BarTitle(), QStringLiteral("推入的页面"));
  Select(kHelpTab);
  EXPECT_FALSE(tabs_->Stack(kHelpTab)->BarVisible()) << "the help root too";
}

TEST_F(ShellTest, GoingToInstallFromManageSwitchesTabsWhileTheTabsExist) {
  Show(std::nullopt, kManageTab);
  QAbstractButton* go = ButtonTitled(Manage(), QStringLiteral("前往安装与调试"));
  ASSERT_NE(go, nullptr);
  go->click();
  QApplication::processEvents();
  EXPECT_EQ(tabs_->Current(), kInstallTab);
  EXPECT_TRUE(tabs_->TabBar()->Item(kInstallTab)->isChecked());

  const std::function<void()> handler = Manage()->openDesktopOptions;
  tabs_.reset();
  handler();  // the tab bar is gone: nothing happens, nothing crashes
  EXPECT_EQ(scene_.window, nullptr);
}

TEST_F(ShellTest, TheManageTabsFirstVisitOpensTheSavedPageOnceWithoutAnimation) {
  Show(kLink);
  EXPECT_TRUE(opened_.empty()) << "nothing opens while another tab is selected";
  Select(kManageTab);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].endpoint, kLink);
  EXPECT_FALSE(opened_[0].animated);
  NavigationStack* manage = tabs_->Stack(kManageTab);
  EXPECT_EQ(manage->Depth(), 2);

  manage->Pop(false);
  QTest::qWait(50);
  Select(kInstallTab);
  Select(kManageTab);
  EXPECT_EQ(opened_.size(), 1u) << "later visits stay on the root";
  EXPECT_EQ(manage->Depth(), 1);
}

TEST_F(ShellTest, StartingOnTheManageTabCountsAsItsFirstVisit) {
  Show(kLink, kManageTab);
  QTest::qWait(50);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_FALSE(opened_[0].animated);
}

TEST_F(ShellTest, ATabSwitchTellsTheOldTopItLeavesAndTheNewTopItArrives) {
  Show(std::nullopt);
  EXPECT_EQ(log_, (std::vector<std::string>{"install will appear", "install did appear"}))
      << "only the selected tab's root appears at start";
  log_.clear();
  Select(kHelpTab);
  EXPECT_EQ(log_, (std::vector<std::string>{"install will disappear", "help will appear",
                                            "help did appear"}));
  log_.clear();
  Select(kHelpTab);
  EXPECT_TRUE(log_.empty()) << "selecting the selected tab changes nothing";
  Select(kInstallTab);
  EXPECT_EQ(log_, (std::vector<std::string>{"help will disappear", "install will appear",
                                            "install did appear"}));
}

// A screen reader toggles a checkable item rather than clicking it; that switches tabs too.
TEST_F(ShellTest, ToggledTabItemsSwitchAsClickedOnesDo) {
  Show(std::nullopt);
  tabs_->TabBar()->Item(kHelpTab)->toggle();
  QTest::qWait(50);
  EXPECT_EQ(tabs_->Current(), kHelpTab);
  EXPECT_FALSE(tabs_->TabBar()->Item(kInstallTab)->isChecked());
  EXPECT_TRUE(tabs_->Stack(kHelpTab)->isVisible());
}

TEST(DesktopWindowTest, PhoneSizedResizableAndCentredWhenWide) {
  auto* content = new QWidget;
  DesktopWindow window(content);
  EXPECT_EQ(window.size(), QSize(390, 844));
  EXPECT_EQ(window.minimumSize(), DesktopWindow::kMinimumSize);
  EXPECT_LE(window.minimumWidth(), 390);
  EXPECT_EQ(window.palette().color(QPalette::Highlight), ZentuColor(palette::kAccent))
      << "the tint";
  window.show();
  struct Case {
    QSize size;
    QRect content;
  };
  for (const Case& c : {Case{{390, 844}, {0, 0, 390, 844}}, Case{{360, 600}, {0, 0, 360, 600}},
                        Case{{1000, 700}, {200, 0, 600, 700}}}) {
    window.resize(c.size);
    QApplication::processEvents();
    EXPECT_EQ(content->geometry(), c.content) << c.size.width() << "x" << c.size.height();
  }
}

// The close rule over a flag of the test's: closing while "an operation runs" hides the
// window and ends nothing until the flag clears; re-showing the window keeps the process.
TEST(CloseRuleTest, ACloseDuringAnOperationHidesAndEndsOnlyAfterIt) {
  QWidget window;
  bool active = false;
  int ended = 0;
  new CloseRule(
      &window, [&] { return active; }, [&] { ++ended; });
  window.show();

  active = true;
  EXPECT_FALSE(window.close()) << "the close is refused while the operation runs";
  EXPECT_FALSE(window.isVisible());
  QTest::qWait(250);
  EXPECT_EQ(ended, 0);
  active = false;
  QTest::qWait(250);
  EXPECT_EQ(ended, 1);
  QTest::qWait(250);
  EXPECT_EQ(ended, 1) << "ended once";

  window.show();
  active = true;
  window.close();
  window.show();  // a later launch raised it again
  active = false;
  QTest::qWait(250);
  EXPECT_EQ(ended, 1) << "a window shown again keeps the process";

  EXPECT_TRUE(window.close()) << "without an operation the close goes through";
}

// A completion that posts a follow-up operation (an install's "set as home") keeps the process
// although the flag was clear for a moment.
TEST(CloseRuleTest, AFollowUpPostedByTheCompletionKeepsTheProcess) {
  QWidget window;
  bool active = true;
  bool follow_up_posted = false;
  int ended = 0;
  new CloseRule(
      &window,
      [&] {
        if (!active && !follow_up_posted) {
          follow_up_posted = true;  // the completion's follow-up, queued before anything else
          PostToMain([&] { active = true; });
        }
        return active;
      },
      [&] { ++ended; });
  window.show();
  window.close();
  active = false;  // the first operation ends
  QTest::qWait(300);
  EXPECT_TRUE(follow_up_posted);
  EXPECT_EQ(ended, 0) << "the follow-up runs";
  active = false;  // the follow-up ends
  QTest::qWait(300);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace zentutv
