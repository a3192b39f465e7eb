// The desktop options, guard details and restore screens over a scripted core: what each
// screen shows and enables for what the core answers, and which calls it makes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/alerts.h"
#include "app/kit/announce.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/zentu_screen.h"
#include "app/screens/desktop_options_screen.h"
#include "app/screens/guard_details_screen.h"
#include "app/screens/restore_screen.h"
#include "app/shell/screen_registry.h"
#include "tests/support/desktop_states.h"
#include "tests/support/scripted_tv_core.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

constexpr char kHost[] = "192.168.1.20";
constexpr int64_t kPort = 5555;

// Lets posted work (appearance, deferred deletes, alert handlers) run.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The colour a label's style sheet gives its text, as "#rrggbb".
QString LabelColor(const QLabel* label) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("color: (#[0-9a-f]{6})")).match(label->styleSheet());
  return match.hasMatch() ? match.captured(1) : QString();
}

template <typename T>
T* Named(const QWidget* root, const char* name) {
  return root->findChild<T*>(QString::fromLatin1(name));
}

// Buttons under `root` with this text, in any state.
std::vector<QAbstractButton*> ButtonsTitled(const QWidget* root, const QString& title) {
  std::vector<QAbstractButton*> found;
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    if (button->text() == title) found.push_back(button);
  }
  return found;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stack_.resize(390, 844);
    stack_.Push(new ZentuScreen(), false);
    stack_.show();
    previous_ = SetAnnouncementObserver(
        [this](const QString& text) { announcements_.push_back(text.toStdString()); });
  }
  void TearDown() override { SetAnnouncementObserver(previous_); }

  TVServices Services(bool install_screen = false) {
    return core_.Services(&store_, install_screen);
  }

  TempDir dir_;
  KeyValueStore store_{dir_.path() / "settings.json"};
  ScriptedTVCore core_;
  NavigationStack stack_;
  std::vector<std::string> announcements_;
  AnnouncementObserver previous_;
};

class DesktopOptionsTest : public ScreenTest {
 protected:
  // The screen on top, its first read started.
  ZentuDesktopOptions* Open(bool install_screen = false) {
    ZentuDesktopOptions* screen =
        PushDesktopOptions(stack_, Services(install_screen), kHost, kPort, false);
    Settle();
    return screen;
  }
  ZentuDesktopOptions* OpenWith(DesktopStateFields fields) {
    ZentuDesktopOptions* screen = Open();
    core_.AnswerRead(ScriptedDesktopState(std::move(fields)));
    Settle();
    return screen;
  }
  static QAbstractButton* Row(const ZentuDesktopOptions* screen, const char* name) {
    return Named<QAbstractButton>(screen->settings(), name);
  }
};

TEST_F(DesktopOptionsTest, EveryControlButTheCardWaitsWhileBusy) {
  ZentuDesktopOptions* screen = Open(true);
  ASSERT_EQ(core_.reads.size(), 1u) << "the first appearance reads the state";
  EXPECT_EQ(core_.reads[0].host, kHost);
  EXPECT_EQ(core_.reads[0].port, kPort);

  const auto expect_controls = [&](bool busy, const char* when) {
    EXPECT_EQ(screen->refreshButton()->isEnabled(), !busy) << when;
    EXPECT_EQ(screen->disconnectButton()->isEnabled(), !busy) << when;
    ASSERT_NE(screen->toolbarRefresh(), nullptr);
    EXPECT_EQ(screen->toolbarRefresh()->accessibleName(), "刷新状态");
    EXPECT_EQ(screen->toolbarRefresh()->isEnabled(), !busy) << when;
    EXPECT_EQ(screen->settings()->isEnabled(), !busy) << when;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(screen->settings()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->isEnabled() ? effect->opacity() : 1.0, busy ? 0.65 : 1.0) << when;
  };
  expect_controls(true, "first read");
  EXPECT_FALSE(screen->installButton()->isEnabled()) << "no state yet";

  screen->tapRefresh();
  screen->installButton()->click();
  EXPECT_EQ(core_.reads.size(), 1u) << "a refresh tapped while reading is ignored";
  EXPECT_TRUE(core_.installOptions.empty());

  core_.AnswerRead(ScriptedDesktopState(StandardFields()));
  Settle();
  expect_controls(false, "after the read");
  EXPECT_TRUE(screen->installButton()->isEnabled());
  EXPECT_EQ(announcements_, (std::vector<std::string>{"已连接电视"}));

  screen->installButton()->click();
  Settle();
  ASSERT_EQ(core_.installOptions.size(), 1u);
  EXPECT_EQ(core_.installOptions[0].host, kHost);
  EXPECT_EQ(core_.installOptions[0].editions, std::vector<ZentuTVEdition>{ZentuTVEditionStandard});
  EXPECT_EQ(stack_.Top()->objectName(), "scriptedInstallOptions");

  stack_.Pop(false);
  Settle();
  ASSERT_EQ(core_.reads.size(), 2u) << "the return from a pushed screen reads again";
  expect_controls(true, "second read");
  EXPECT_FALSE(screen->installButton()->isEnabled()) << "busy, though a state is held";
}

TEST_F(DesktopOptionsTest, TheStateDecidesNameInstalledLineAndRows) {
  struct Case {
    const char* label;
    DesktopStateFields fields;
    std::string name;
    std::string installed;
    std::vector<std::string> rows;  // the accessible names of the rows, in order
  };
  DesktopStateFields tcl = StandardFields();
  tcl.model = "TCL_Q10G";
  const Case cases[] = {
      {"no ZentuTV", EmptyTVFields(), "MiTV", "尚未安装 ZentuTV", {"打赏"}},
      {"standard",
       StandardFields(),
       "MiTV",
       "已安装 · 标准版 4.2.1",
       {"默认桌面，设为系统默认桌面", "桌面守护，无障碍未开启", "打赏", "恢复与卸载"}},
      {"guard edition",
       GuardEditionFields(),
       "MiTV",
       "已安装 · 守护版 4.2.1",
       {"默认桌面，需在电视上设置", "桌面守护，无障碍已开启", "打赏", "恢复与卸载"}},
      {"TCL model",
       tcl,
       "TCL 电视",
       "已安装 · 标准版 4.2.1",
       {"默认桌面，设为系统默认桌面", "桌面守护，无障碍未开启", "打赏", "恢复与卸载"}},
  };
  for (const Case& c : cases) {
    ZentuDesktopOptions* screen = OpenWith(c.fields);
    EXPECT_EQ(screen->deviceName()->text().toStdString(), c.name) << c.label;
    EXPECT_EQ(screen->installed()->text().toStdString(), c.installed) << c.label;
    EXPECT_EQ(screen->connection()->text(), "已连接") << c.label;
    EXPECT_EQ(LabelColor(screen->connection()), "#92e9a0") << c.label;
    EXPECT_EQ(screen->hardware()->text(), "Android 14") << c.label;
    EXPECT_TRUE(screen->installButton()->isEnabled()) << c.label;
    std::vector<std::string> rows;
    for (QAbstractButton* row : screen->settings()->findChildren<QAbstractButton*>()) {
      if (!row->accessibleName().isEmpty() && row->objectName().endsWith("Row")) {
        rows.push_back(row->accessibleName().toStdString());
      }
    }
    EXPECT_EQ(rows, c.rows) << c.label;
    stack_.Pop(false);
    Settle();
  }
}

// The names a screen reader meets in `root`, depth first, in the accessibility tree's order.
void AccessibleNames(QAccessibleInterface* node, QStringList& names) {
  if (node == nullptr) return;
  const QString name = node->text(QAccessible::Name);
  if (!name.isEmpty()) names << name;
  for (int i = 0; i < node->childCount(); ++i) AccessibleNames(node->child(i), names);
}

TEST_F(DesktopOptionsTest, TheDeviceCardReadsNameConnectionReleaseAndEditionInOrder) {
  ZentuDesktopOptions* screen = OpenWith(StandardFields());
  QStringList names;
  AccessibleNames(QAccessible::queryAccessibleInterface(Named<QWidget>(screen, "deviceCard")),
                  names);
  EXPECT_EQ(names, (QStringList{"MiTV", "已连接", "Android 14", "已安装 · 标准版 4.2.1"}));
  EXPECT_EQ(Row(screen, "homeRow")->accessibleName(), "默认桌面，设为系统默认桌面")
      << "a row is read as title and subtitle";
}

TEST_F(DesktopOptionsTest, TheEditionMenuSwitchesWithoutTheTVAndTheChoiceSurvivesARefresh) {
  ZentuDesktopOptions* screen = OpenWith(StandardAndLiteFields());
  auto* button = Named<QToolButton>(screen->settings(), "editionButton");
  ASSERT_NE(button, nullptr) << "two editions: the heading row holds the menu";
  EXPECT_EQ(button->text(), "标准版");
  ASSERT_NE(button->menu(), nullptr);
  EXPECT_EQ(button->menu()->title(), "选择已安装版本");
  QStringList titles;
  for (QAction* action : button->menu()->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"标准版", "轻量版"}));

  const size_t calls = core_.Calls();
  button->menu()->actions()[1]->trigger();
  Settle();
  EXPECT_EQ(core_.Calls(), calls) << "choosing an edition asks nothing of the TV";
  EXPECT_EQ(screen->edition(), ZentuTVEditionLite);
  EXPECT_EQ(screen->installed()->text(), "已安装 · 轻量版 4.2.1");
  EXPECT_EQ(Named<QToolButton>(screen->settings(), "editionButton")->text(), "轻量版");

  screen->tapRefresh();
  core_.AnswerRead(ScriptedDesktopState(StandardAndLiteFields()));
  Settle();
  EXPECT_EQ(screen->edition(), ZentuTVEditionLite) << "the next read keeps the choice";
  EXPECT_EQ(screen->installed()->text(), "已安装 · 轻量版 4.2.1");
}

TEST_F(DesktopOptionsTest, AFailedReadAfterASuccessfulOneShowsTheReasonInCaution) {
  const std::optional<std::string> messages[] = {"无法连接电视。", std::nullopt};
  for (const std::optional<std::string>& message : messages) {
    ZentuDesktopOptions* screen = OpenWith(StandardFields());
    screen->tapRefresh();
    core_.AnswerRead(std::nullopt, message);
    Settle();
    EXPECT_EQ(screen->connection()->text(), "待连接");
    EXPECT_EQ(LabelColor(screen->connection()), "#a6caff");
    EXPECT_EQ(screen->deviceName()->text(), "电视");
    EXPECT_EQ(screen->hardware()->text(), "192.168.1.20:5555");
    EXPECT_FALSE(screen->installed()->isVisible());
    EXPECT_FALSE(screen->installButton()->isVisible());
    EXPECT_FALSE(screen->settings()->isVisible());
    EXPECT_TRUE(screen->status()->isVisible());
    EXPECT_EQ(screen->status()->text().toStdString(), message.value_or("暂时无法读取电视状态。"));
    EXPECT_EQ(LabelColor(screen->status()), "#ffc382");
    EXPECT_FALSE(screen->busy());
    EXPECT_FALSE(screen->state().has_value());
    stack_.Pop(false);
    Settle();
  }
}

TEST_F(DesktopOptionsTest, ASuccessfulSetHomeRereadsKeepingItsMessage) {
  ZentuDesktopOptions* screen = OpenWith(StandardFields());
  Row(screen, "homeRow")->click();
  ASSERT_EQ(core_.actions.size(), 1u);
  EXPECT_EQ(core_.actions[0].action, ZentuTVDesktopActionSetHome);
  EXPECT_EQ(core_.actions[0].edition, ZentuTVEditionStandard);
  EXPECT_EQ(screen->status()->text(), "正在与电视通信…");
  core_.actions[0].progress("正在请求将 ZentuTV 设为电视默认桌面…");
  EXPECT_EQ(screen->status()->text(), "正在请求将 ZentuTV 设为电视默认桌面…");

  const std::string verified = "已核实当前用户的系统默认桌面为 ZentuTV。";
  core_.actions[0].completion(true, verified);
  Settle();
  ASSERT_EQ(core_.reads.size(), 2u) << "the state is read again";
  EXPECT_EQ(PresentedAlert(screen), nullptr) << "no alert after a successful set-home";
  core_.reads[1].progress("已连接，正在读取电视的桌面和守护状态…");
  EXPECT_EQ(screen->status()->text().toStdString(), verified) << "progress does not replace it";

  DesktopStateFields home = StandardFields();
  home.homeEdition = ZentuTVEditionStandard;
  core_.AnswerRead(ScriptedDesktopState(home));
  Settle();
  EXPECT_EQ(screen->status()->text().toStdString(), verified);
  EXPECT_TRUE(screen->status()->isVisible());
  EXPECT_EQ(Row(screen, "homeRow")->accessibleName(), "默认桌面，已设为默认桌面");
  EXPECT_EQ(announcements_.back(), verified);
}

TEST_F(DesktopOptionsTest, AnyOtherActionOutcomeShowsItsMessageInAnAlert) {
  struct Case {
    DesktopStateFields fields;
    ZentuTVDesktopAction action;
    bool success;
    const char* color;
  };
  const Case cases[] = {
      {StandardFields(), ZentuTVDesktopActionSetHome, false, "#ffc382"},
      {GuardEditionFields(), ZentuTVDesktopActionOpenHomeSettings, true, "#a6caff"},
  };
  for (const Case& c : cases) {
    ZentuDesktopOptions* screen = OpenWith(c.fields);
    core_.actions.clear();
    Row(screen, "homeRow")->click();
    ASSERT_EQ(core_.actions.size(), 1u);
    EXPECT_EQ(core_.actions[0].action, c.action);
    core_.actions[0].completion(c.success, "电视未接受自动切换。");
    Settle();
    AlertView* alert = PresentedAlert(screen);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), "默认桌面");
    EXPECT_EQ(alert->Message(), "电视未接受自动切换。");
    EXPECT_EQ(alert->ActionTitles(), QStringList{"知道了"});
    EXPECT_EQ(LabelColor(screen->status()), c.color);
    EXPECT_EQ(core_.reads.size(), 1u) << "no read after it";
    alert->Press("知道了");
    stack_.Pop(false);
    Settle();
    core_.reads.clear();
  }
}

TEST_F(DesktopOptionsTest, TVDetailsAndTheRememberedTV) {
  DesktopStateFields fields = StandardFields();
  fields.model = "TCL_Q10G";
  ZentuDesktopOptions* screen = Open();
  EXPECT_FALSE(store_.Text("lastInstalledTV.host")) << "nothing before a successful read";
  core_.AnswerRead(ScriptedDesktopState(fields));
  Settle();
  EXPECT_EQ(store_.Text("lastInstalledTV.host"), kHost);
  EXPECT_EQ(store_.Integer("lastInstalledTV.port"), kPort);
  EXPECT_EQ(store_.Text("lastInstalledTV.model"), "TCL_Q10G");

  QMenu* more = stack_.RightButton()->menu();
  ASSERT_NE(more, nullptr);
  QStringList titles;
  for (QAction* action : more->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"电视信息", "关于手机助手，先说清楚"}));
  more->actions()[0]->trigger();
  Settle();
  AlertView* alert = PresentedAlert(screen);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->Title(), "电视信息");
  EXPECT_EQ(alert->Message(), "TCL_Q10G\n192.168.1.20:5555\nAndroid 14 · 2.0 GiB · arm64-v8a");
  alert->Press("知道了");
  Settle();
}

TEST_F(DesktopOptionsTest, AClosedScreenIgnoresItsAnswerAndDisconnectPopsToTheRoot) {
  Open();
  stack_.Pop(false);
  Settle();
  core_.AnswerRead(ScriptedDesktopState(StandardFields()));
  Settle();
  EXPECT_FALSE(store_.Text("lastInstalledTV.host")) << "the closed screen did nothing";

  ZentuDesktopOptions* screen = OpenWith(StandardFields());
  Row(screen, "guardRow")->click();
  Settle();
  ASSERT_EQ(stack_.Depth(), 3);
  EXPECT_NE(qobject_cast<ZentuGuardDetails*>(stack_.Top()), nullptr);
  stack_.Pop(false);
  Settle();
  core_.AnswerRead(ScriptedDesktopState(StandardFields()));
  Settle();
  screen->disconnectButton()->click();
  Settle();
  EXPECT_EQ(stack_.Depth(), 1);
}

class GuardDetailsTest : public ScreenTest {
 protected:
  ZentuGuardDetails* Open(ZentuTVEdition edition = ZentuTVEditionStandard) {
    auto* screen = new ZentuGuardDetails(Services(), kHost, kPort, edition);
    stack_.Push(screen, false);
    Settle();
    return screen;
  }
  // The headings of the result panels and, per panel, whether it offers the TV's page.
  static std::vector<std::pair<std::string, bool>> Panels(const ZentuGuardDetails* screen) {
    std::vector<std::pair<std::string, bool>> panels;
    for (QWidget* panel :
         screen->items()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!panel->property("permission").isValid()) continue;
      const QLabel* heading = panel->findChild<QLabel*>();
      panels.emplace_back(heading->text().toStdString(),
                          !ButtonsTitled(panel, "在电视上设置").empty());
    }
    return panels;
  }
};

std::vector<ZentuTVGuardPermissionResult> Results(std::vector<ZentuTVGuardPermissionState> states) {
  std::vector<ZentuTVGuardPermissionResult> results;
  for (size_t i = 0; i < states.size(); ++i) {
    results.push_back({static_cast<ZentuTVGuardPermission>(i), states[i], "说明"});
  }
  return results;
}

TEST_F(GuardDetailsTest, ChecksOnceAndOffersTheTVsPageOnlyWhereTheRemoteIsNeeded) {
  ZentuGuardDetails* screen = Open();
  ASSERT_EQ(core_.batches.size(), 1u) << "the first appearance checks";
  EXPECT_EQ(core_.batches[0].action, ZentuTVGuardActionCheck);
  EXPECT_EQ(screen->status()->text(), "正在连接电视…");
  EXPECT_FALSE(screen->enableButton()->isEnabled());
  core_.batches[0].progress("正在检查无障碍桌面守护…");
  EXPECT_EQ(screen->status()->text(), "正在检查无障碍桌面守护…");

  core_.batches[0].completion(Results({0, 1, 2, 3, 4, 5, 5}), std::nullopt);
  Settle();
  EXPECT_EQ(screen->status()->text(), "已核对本次权限结果");
  EXPECT_EQ(LabelColor(screen->status()), "#a6caff");
  EXPECT_TRUE(screen->enableButton()->isEnabled());
  EXPECT_EQ(announcements_, std::vector<std::string>{"已核对本次权限结果"});
  const std::vector<std::pair<std::string, bool>> expected = {
      {"无障碍服务 · 暂未核实", true},        {"通知使用权 · 未开启", false},
      {"在其他应用上层显示 · 已开启", false}, {"使用情况访问 · 等待电视确认", true},
      {"后台运行 · 当前设备不支持", false},   {"厂商自启动 · 需在电视操作", true},
      {"守护恢复检查 · 需在电视操作", false},
  };
  EXPECT_EQ(Panels(screen), expected);

  stack_.Push(new ZentuScreen(), false);
  Settle();
  stack_.Pop(false);
  Settle();
  EXPECT_EQ(core_.batches.size(), 1u) << "returning does not check again";

  ButtonsTitled(screen->items(), "在电视上设置")[1]->click();
  ASSERT_EQ(core_.openers.size(), 1u);
  EXPECT_EQ(core_.openers[0].permission, ZentuTVGuardPermissionUsage);
  EXPECT_FALSE(core_.openers[0].hasProgress);
  EXPECT_TRUE(screen->busy());
  core_.openers[0].completion(false, "这台电视未提供可从手机打开的入口。");
  Settle();
  EXPECT_EQ(screen->status()->text(), "这台电视未提供可从手机打开的入口。");
  EXPECT_EQ(LabelColor(screen->status()), "#ffc382");
  EXPECT_EQ(Panels(screen), expected) << "the results shown are not re-read";
}

TEST_F(GuardDetailsTest, LiteShowsSevenPanelsFourOfThemUnsupported) {
  ZentuGuardDetails* screen = Open(ZentuTVEditionLite);
  EXPECT_EQ(core_.batches[0].edition, ZentuTVEditionLite);
  core_.batches[0].completion(Results({2, 4, 2, 2, 4, 4, 4}), std::nullopt);
  Settle();
  const auto panels = Panels(screen);
  ASSERT_EQ(panels.size(), 7u);
  EXPECT_EQ(std::count_if(
                panels.begin(), panels.end(),
                [](const auto& p) { return p.first.find("当前设备不支持") != std::string::npos; }),
            4);
}

TEST_F(GuardDetailsTest, ConfirmationsRunTheirBatchAndCancellingChangesNothing) {
  ZentuGuardDetails* screen = Open();
  core_.batches[0].completion(Results({1, 1, 1, 1, 1, 1, 1}), std::nullopt);
  Settle();
  struct Case {
    QAbstractButton* button;
    QString title;
    QString confirm;
    ZentuTVGuardAction action;
  };
  const Case cases[] = {
      {screen->enableButton(), "开启 ZentuTV 守护权限？", "确认开启", ZentuTVGuardActionEnable},
      {screen->disableButton(), "关闭 ZentuTV 守护权限？", "确认关闭", ZentuTVGuardActionDisable},
  };
  for (const Case& c : cases) {
    const size_t before = core_.batches.size();
    const auto panels = Panels(screen);
    c.button->click();
    AlertView* alert = PresentedAlert(screen);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), c.title);
    EXPECT_EQ(alert->ActionTitles(), (QStringList{c.confirm, "取消"})) << "cancel stands last";
    alert->Press("取消");
    Settle();
    EXPECT_EQ(core_.batches.size(), before) << "cancel runs nothing";
    EXPECT_EQ(Panels(screen), panels);
    EXPECT_EQ(screen->status()->text(), "已核对本次权限结果");

    c.button->click();
    PresentedAlert(screen)->Press(c.confirm);
    Settle();
    ASSERT_EQ(core_.batches.size(), before + 1);
    EXPECT_EQ(core_.batches.back().action, c.action);
    core_.batches.back().completion(Results({2, 2, 2, 2, 2, 2, 2}), std::nullopt);
    Settle();
  }
}

TEST_F(GuardDetailsTest, AFailedBatchEmptiesTheListAndShowsTheMessageInCaution) {
  ZentuGuardDetails* screen = Open();
  core_.batches[0].completion(Results({1, 1, 1, 1, 1, 1, 1}), std::nullopt);
  Settle();
  ASSERT_EQ(Panels(screen).size(), 7u);
  const std::optional<std::string> messages[] = {"电视当前用户已切换。", std::nullopt};
  for (const std::optional<std::string>& message : messages) {
    screen->recheckButton()->click();
    core_.batches.back().completion(std::nullopt, message);
    Settle();
    EXPECT_TRUE(Panels(screen).empty());
    EXPECT_EQ(screen->status()->text().toStdString(), message.value_or("暂时无法读取守护权限。"));
    EXPECT_EQ(LabelColor(screen->status()), "#ffc382");
    EXPECT_FALSE(screen->busy());
  }
}

class RestoreTest : public ScreenTest {
 protected:
  ZentuRestore* Open(DesktopStateFields fields) {
    auto* screen = new ZentuRestore(Services(), kHost, kPort, ZentuTVEditionStandard,
                                    ScriptedDesktopState(std::move(fields)));
    stack_.Push(screen, false);
    Settle();
    return screen;
  }
  // Taps, confirms and answers one recovery.
  void Recover(ZentuRestore* screen, bool uninstall, bool success) {
    (uninstall ? screen->removeButton() : screen->restoreButton())->click();
    AlertView* alert = PresentedAlert(screen);
    ASSERT_NE(alert, nullptr);
    alert->Press(uninstall ? "确认卸载" : "确认恢复");
    Settle();
    ASSERT_FALSE(core_.recoveries.empty());
    EXPECT_EQ(core_.recoveries.back().uninstall, uninstall);
    EXPECT_FALSE(screen->restoreButton()->isEnabled()) << "both wait while it runs";
    EXPECT_FALSE(screen->removeButton()->isEnabled());
    EXPECT_EQ(screen->result()->text(), "正在核对电视状态…");
    core_.recoveries.back().completion(success, success ? "完成。" : "未完成。");
    Settle();
    EXPECT_EQ(screen->result()->text(), success ? "完成。" : "未完成。");
    EXPECT_EQ(LabelColor(screen->result()), success ? "#a6caff" : "#ffc382");
  }
};

TEST_F(RestoreTest, WithoutAFactoryHomeItIsPendingOnTheTV) {
  DesktopStateFields fields = StandardFields();
  fields.originalHome.reset();
  ZentuRestore* screen = Open(fields);
  EXPECT_EQ(Named<QLabel>(screen, "factoryHome")->text(), "待在电视系统中确认");
  EXPECT_EQ(Named<QLabel>(screen, "targetSubtitle")->text(), "MiTV · 标准版");
}

TEST_F(RestoreTest, UninstallOpensOnlyAfterASuccessfulRestoreHere) {
  ZentuRestore* screen = Open(StandardFields());
  EXPECT_EQ(Named<QLabel>(screen, "factoryHome")->text(), "com.google.android.tvlauncher");
  EXPECT_TRUE(screen->restoreButton()->isEnabled());
  EXPECT_FALSE(screen->removeButton()->isEnabled());
  screen->confirmRemoval(true);
  EXPECT_EQ(PresentedAlert(screen), nullptr) << "no uninstall before a restore";

  screen->restoreButton()->click();
  AlertView* alert = PresentedAlert(screen);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->Title(), "恢复原厂桌面？");
  alert->Press("取消");
  Settle();
  EXPECT_TRUE(core_.recoveries.empty()) << "cancel runs nothing";

  ASSERT_NO_FATAL_FAILURE(Recover(screen, false, false));
  EXPECT_FALSE(screen->removeButton()->isEnabled()) << "a failed restore opens nothing";
  ASSERT_NO_FATAL_FAILURE(Recover(screen, false, true));
  EXPECT_EQ(core_.recoveries.back().shown.deviceIdentity, "c2FtcGxlLWlkZW50aXR5");
  EXPECT_EQ(core_.recoveries.back().shown.originalHome,
            "com.google.android.tvlauncher/.MainActivity");
  EXPECT_TRUE(screen->removeButton()->isEnabled());
  EXPECT_EQ(announcements_.back(), "完成。");

  ASSERT_NO_FATAL_FAILURE(Recover(screen, true, false));
  EXPECT_FALSE(screen->removeButton()->isEnabled()) << "greyed until the next restore";
  EXPECT_TRUE(screen->restoreButton()->isEnabled());
  ASSERT_NO_FATAL_FAILURE(Recover(screen, false, true));
  EXPECT_TRUE(screen->removeButton()->isEnabled());
  ASSERT_NO_FATAL_FAILURE(Recover(screen, true, true));
  EXPECT_FALSE(screen->removeButton()->isEnabled()) << "both stay off after an uninstall";
  EXPECT_FALSE(screen->restoreButton()->isEnabled());
}

// Without a TV the registry shows each screen over the sample core at its fullest, as the
// layout check renders it: two editions with the menu, seven guard panels, a factory home.
TEST(DesktopScreensRegistry, WithoutATVEachScreenShowsTheSampleAtItsFullest) {
  const auto top_after = [](const char* name) {
    auto stack = std::make_unique<NavigationStack>();
    stack->resize(390, 844);
    FindScreen(QString::fromLatin1(name))->make(*stack, ScreenOptions{});
    stack->show();
    for (int i = 0; i < 20 && stack->Depth() < 2; ++i) Settle();
    Settle();
    return stack;
  };
  const auto desktop = top_after("desktop");
  auto* options = qobject_cast<ZentuDesktopOptions*>(desktop->Top());
  ASSERT_NE(options, nullptr);
  EXPECT_NE(Named<QToolButton>(options->settings(), "editionButton"), nullptr);
  EXPECT_NE(Named<QAbstractButton>(options->settings(), "guardRow"), nullptr);

  const auto guard = top_after("guard");
  auto* details = qobject_cast<ZentuGuardDetails*>(guard->Top());
  ASSERT_NE(details, nullptr);
  Settle();
  int panels = 0;
  for (QWidget* panel : details->items()->findChildren<QWidget*>()) {
    panels += panel->property("permission").isValid() ? 1 : 0;
  }
  EXPECT_EQ(panels, 7);

  const auto restore = top_after("restore");
  auto* screen = qobject_cast<ZentuRestore*>(restore->Top());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Named<QLabel>(screen, "factoryHome")->text(), "com.google.android.apps.tv.launcherx");
}

}  // namespace
}  // namespace zentutv
