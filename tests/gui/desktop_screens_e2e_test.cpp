// The desktop options, guard details and restore screens over the real core against a
// simulated TV: buttons pressed and alerts answered as a user would, and every outcome checked
// in the TV's own state. The whole process runs in a private network namespace whose loopback
// carries the TV's address (see CMakeLists.txt); nothing leaves it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/kit/alerts.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/zentu_screen.h"
#include "app/screens/desktop_options_screen.h"
#include "app/screens/guard_details_screen.h"
#include "app/screens/restore_screen.h"
#include "platform/keychain.h"
#include "platform/network_setting.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/guard_fixture.h"
#include "tests/tv/stand_in.h"

namespace zentutv {
namespace {

using nlohmann::json;

constexpr char kStandardHome[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
constexpr char kLiteHome[] = "app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity";
constexpr char kStandardGuard[] = "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";
constexpr char kTVLauncher[] =
    "com.google.android.tvlauncher/com.google.android.tvlauncher.MainActivity";
// A TV read, a proof and a batch of seven on a loaded two-core machine.
constexpr auto kOperationLimit = std::chrono::seconds(90);

bool WaitFor(const std::function<bool()>& done) {
  return QTest::qWaitFor(done,
                         static_cast<int>(std::chrono::milliseconds(kOperationLimit).count()));
}

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// With ZENTUTV_SCREENSHOT_DIR set, keeps a picture of the window at a moment worth showing.
void Picture(NavigationStack& stack, const char* name) {
  const QString dir = qEnvironmentVariable("ZENTUTV_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QTest::qWait(400);  // past any slide still running
  stack.grab().save(dir + "/" + name + ".png", "PNG");
}

bool InstalledFor(const json& model, const std::string& name, int user) {
  for (const json& package : model["packages"]) {
    if (package["name"] != name) continue;
    for (const json& id : package["users"]) {
      if (id == user) return true;
    }
  }
  return false;
}

class DesktopScreensOnTV : public ::testing::Test {
 protected:
  void SetUp() override {
    // The official catalogs are never needed for a stand-in (a published digest proves it);
    // should a proof ask them, it meets a closed local port.
    InstallNetworkSetting(UnreachableCatalogs());
    stack_.resize(390, 844);
    stack_.Push(new ZentuScreen(), false);
    stack_.show();
  }

  bool Start(const GuardTV& setup) { return StartGuardTV(setup, tv_); }
  TVServices Services() { return SystemTVServices(HostStores{keychain_.get(), &store_}); }
  json Model() const { return json::parse(tv_.simulator.device().tv().DumpJSON(), nullptr, false); }
  size_t OpenedStreams() const { return Opened(tv_).size(); }

  // Presses `confirm` in the alert `screen` shows.
  static bool Confirm(QWidget* screen, const QString& confirm) {
    AlertView* alert = PresentedAlert(screen);
    if (alert == nullptr || !alert->Press(confirm)) return false;
    Settle();
    return true;
  }

  TempDir dir_;
  std::unique_ptr<Keychain> keychain_ = MakeFileKeychain((dir_.path() / "keychain").string());
  KeyValueStore store_{dir_.path() / "settings.json"};
  LanTV tv_;
  NavigationStack stack_;
};

TEST_F(DesktopScreensOnTV, ChoosingLiteAsksNothingAndItsSetHomeIsWhatTheTVResolves) {
  GuardTV setup;
  setup.Standard(StandInBytes("4.2.1-standard")).Lite(StandInBytes("4.2.1-lite")).Secure({});
  ASSERT_TRUE(Start(setup)) << tv_.error;
  ZentuDesktopOptions* screen = PushDesktopOptions(stack_, Services(), kTVHost, 5555, false);
  ASSERT_TRUE(WaitFor([&] { return !screen->busy(); }));
  ASSERT_TRUE(screen->state().has_value()) << screen->status()->text().toStdString();
  EXPECT_EQ(store_.Text("lastInstalledTV.host"), kTVHost);
  EXPECT_EQ(store_.Integer("lastInstalledTV.port"), 5555);
  EXPECT_EQ(store_.Text("lastInstalledTV.model"), screen->state()->model());
  EXPECT_FALSE(screen->state()->model().empty());

  auto* editions = screen->settings()->findChild<QToolButton*>("editionButton");
  ASSERT_NE(editions, nullptr) << "both stand-ins are offered";
  ASSERT_EQ(editions->menu()->actions().size(), 2);
  EXPECT_EQ(editions->menu()->actions()[1]->text(), "轻量版");
  const size_t streams = OpenedStreams();
  editions->menu()->actions()[1]->trigger();
  Settle();
  EXPECT_EQ(OpenedStreams(), streams) << "choosing an edition opens no stream";
  EXPECT_EQ(screen->installed()->text(), "已安装 · 轻量版 4.2.1");

  auto* home = screen->settings()->findChild<QAbstractButton*>("homeRow");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->accessibleName(), "默认桌面，设为系统默认桌面");
  home->click();
  EXPECT_TRUE(screen->busy());
  // The action, then the read it starts; done once the row shows the home the read found.
  ASSERT_TRUE(WaitFor([&] {
    auto* row = screen->settings()->findChild<QAbstractButton*>("homeRow");
    return !screen->busy() && row != nullptr && row->accessibleName().contains("已设为默认桌面");
  })) << screen->status()->text().toStdString();
  EXPECT_EQ(screen->edition(), ZentuTVEditionLite) << "the re-read keeps lite";
  EXPECT_EQ(PresentedAlert(screen), nullptr);
  EXPECT_TRUE(screen->status()->text().startsWith("已核实当前用户的系统默认桌面为 ZentuTV"))
      << screen->status()->text().toStdString();
  EXPECT_EQ(Model()["preferred_home"]["0"], kLiteHome) << "the TV resolves its home to lite";
  Picture(stack_, "desktop-lite-home-set");
}

TEST_F(DesktopScreensOnTV, GuardDetailsEnableAllSevenAndThePanelsShowWhatTheTVConfirms) {
  GuardTV setup;
  setup.Standard(StandInBytes("4.2.1-standard")).Secure({});
  ASSERT_TRUE(Start(setup)) << tv_.error;
  auto* screen = new ZentuGuardDetails(Services(), kTVHost, 5555, ZentuTVEditionStandard);
  stack_.Push(screen, false);
  ASSERT_TRUE(WaitFor([&] { return !screen->busy(); }));
  EXPECT_EQ(screen->status()->text(), "已核对本次权限结果");
  const json before = Model();
  ASSERT_TRUE(before["deviceidle"]["user"].empty()) << "the check wrote nothing";
  ASSERT_FALSE(before["secure_settings"]["0"].contains("enabled_accessibility_services"));

  screen->enableButton()->click();
  ASSERT_TRUE(Confirm(screen, "确认开启"));
  ASSERT_TRUE(WaitFor([&] { return !screen->busy(); }));
  ASSERT_EQ(screen->status()->text(), "已核对本次权限结果");
  QStringList headings;
  for (QWidget* panel : screen->items()->findChildren<QWidget*>()) {
    if (panel->property("permission").isValid()) headings << panel->findChild<QLabel*>()->text();
  }
  ASSERT_EQ(headings.size(), 7);
  EXPECT_EQ(headings[0], "无障碍服务 · 已开启");
  EXPECT_EQ(headings[2], "在其他应用上层显示 · 已开启");
  EXPECT_EQ(headings[3], "使用情况访问 · 已开启");
  EXPECT_EQ(headings[4], "后台运行 · 已开启");

  EXPECT_EQ(headings[1], "通知使用权 · 已开启");
  EXPECT_EQ(headings[5], "厂商自启动 · 需在电视操作") << "a stock TV has no vendor op to read";

  // What the panels say, the TV's own state says: before the batch, none of it was so.
  const json model = Model();
  const json& secure = model["secure_settings"]["0"];
  EXPECT_EQ(secure["enabled_accessibility_services"], kStandardGuard);
  EXPECT_EQ(secure["accessibility_enabled"], "1");
  EXPECT_EQ(secure["enabled_notification_listeners"],
            "app.zentutv.launcher/app.vintrel.tv.guard.RevivalListener");
  const json& ops = model["app_ops"]["0"]["app.zentutv.launcher"];
  EXPECT_EQ(ops["SYSTEM_ALERT_WINDOW"], "allow");
  EXPECT_EQ(ops["GET_USAGE_STATS"], "allow");
  EXPECT_EQ(model["deviceidle"]["user"], json::array({"app.zentutv.launcher"}))
      << "ZentuTV on the battery allowlist";
}

TEST_F(DesktopScreensOnTV, RestoreBringsTheFactoryHomeBackThenUninstallRemovesZentuTV) {
  GuardTV setup;
  setup.Standard(StandInBytes("4.2.1-standard"))
      .Secure({{"android_id", "0123456789abcdef"},
               {"accessibility_enabled", "1"},
               {"enabled_accessibility_services", kStandardGuard}});
  setup.seed["preferred_home"]["0"] = kStandardHome;
  setup.seed["resumed_activity"] = kStandardHome;
  ASSERT_TRUE(Start(setup)) << tv_.error;

  // The state the desktop options screen would hand over.
  ZentuDesktopOptions* options = PushDesktopOptions(stack_, Services(), kTVHost, 5555, false);
  ASSERT_TRUE(WaitFor([&] { return !options->busy(); }));
  ASSERT_TRUE(options->state().has_value()) << options->status()->text().toStdString();
  ASSERT_TRUE(options->state()->originalHome().has_value());
  auto* restore_row = options->settings()->findChild<QAbstractButton*>("restoreRow");
  ASSERT_NE(restore_row, nullptr);
  restore_row->click();
  Settle();
  auto* screen = qobject_cast<ZentuRestore*>(stack_.Top());
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->removeButton()->isEnabled());

  screen->restoreButton()->click();
  ASSERT_TRUE(Confirm(screen, "确认恢复"));
  ASSERT_TRUE(WaitFor([&] { return !screen->busy(); }));
  ASSERT_TRUE(screen->ready()) << screen->result()->text().toStdString();
  json model = Model();
  EXPECT_EQ(model["resumed_activity"], kTVLauncher) << "the factory home is in front";
  EXPECT_TRUE(InstalledFor(model, "app.zentutv.launcher", 0)) << "ZentuTV stays installed";
  EXPECT_TRUE(screen->removeButton()->isEnabled());
  Picture(stack_, "restore-done");

  screen->removeButton()->click();
  ASSERT_TRUE(Confirm(screen, "确认卸载"));
  ASSERT_TRUE(WaitFor([&] { return !screen->busy(); }));
  model = Model();
  EXPECT_FALSE(InstalledFor(model, "app.zentutv.launcher", 0))
      << "the TV no longer lists it for the user: " << screen->result()->text().toStdString();
  EXPECT_FALSE(screen->restoreButton()->isEnabled());
  EXPECT_FALSE(screen->removeButton()->isEnabled());
  Picture(stack_, "restore-uninstalled");
}

}  // namespace
}  // namespace zentutv
