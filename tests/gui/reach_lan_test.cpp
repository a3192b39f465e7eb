// The install home, the pairing form and the desktop options screen end to end, run as the
// phone of a test LAN (reach_lan_test.sh) with real avahi-daemons and two simulated TVs:
//   192.168.77.2  "卧室电视": legacy ADB only
//   192.168.77.3  "客厅电视": legacy, wireless connect on 37001 and its pairing window on 37002
//                 (code 123456); once $WORK/move exists it comes back with the connect port on
//                 38001 and no pairing window.
// The real core throughout (discovery on Avahi, pairing, TLS, desktop state), on a keychain
// and key-value store of the test's own.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/navigation_stack.h"
#include "app/kit/segmented_control.h"
#include "app/screens/address_screen.h"
#include "app/screens/desktop_options_screen.h"
#include "app/screens/install_home_screen.h"
#include "app/screens/tv_services.h"
#include "platform/keychain.h"
#include "platform/kv_store.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

using namespace std::chrono_literals;

constexpr char kBedroom[] = "192.168.77.2";
constexpr char kLivingRoom[] = "192.168.77.3";

std::string Work() {
  const char* work = std::getenv("WORK");
  return work != nullptr ? work : "";
}

bool FileHolds(const std::string& path, const std::string& text) {
  std::ifstream in(path);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.find(text) != std::string::npos;
}

class ReachLanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Work().empty()) GTEST_SKIP() << "runs as the phone of reach_lan_test.sh";
  }
  ~ReachLanTest() override { delete stack_; }

  TVServices Services() {
    TVServices services = SystemTVServices(HostStores{keychain_.get(), &store_});
    services.searchLength = 4s;
    services.browser = [](const QUrl&) { return true; };
    return services;
  }

  ZentuInstallHome* ShowHome() {
    stack_ = new NavigationStack;
    stack_->resize(390, 844);
    auto* home = new ZentuInstallHome(Services());
    stack_->Push(home, false);
    stack_->show();
    return home;
  }

  // Searches as the user does until `done` holds for the list, a few searches at most.
  static bool SearchUntil(ZentuInstallHome* home,
                          const std::function<bool(const std::vector<ZentuDiscoveredTV>&)>& done) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (!QTest::qWaitFor([&] { return !home->searching(); }, 20000)) return false;
      if (done(home->nearby())) return true;
      home->searchButton()->click();
    }
    return QTest::qWaitFor([&] { return !home->searching(); }, 20000) && done(home->nearby());
  }

  static QAbstractButton* Row(ZentuInstallHome* home, const QString& subtitle) {
    for (auto* row : home->devicesSection()->findChildren<QAbstractButton*>()) {
      if (row->isVisibleTo(home) && row->accessibleName().endsWith(subtitle)) return row;
    }
    return nullptr;
  }

  // The desktop options screen on top, once its first read has ended.
  ZentuDesktopOptions* SettledDesktopOptions() {
    auto* screen = qobject_cast<ZentuDesktopOptions*>(stack_->Top());
    if (screen == nullptr) return nullptr;
    bool settled = false;
    QObject::connect(screen, &ZentuDesktopOptions::settled, screen, [&] { settled = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return settled; }, 60000)) << "the first read never ended";
    return screen;
  }

  TempDir home_dir_;
  std::unique_ptr<Keychain> keychain_ = MakeFileKeychain((home_dir_.path() / "keys").string());
  KeyValueStore store_{home_dir_.path() / "settings.json"};
  NavigationStack* stack_ = nullptr;
};

bool Lists(const std::vector<ZentuDiscoveredTV>& tvs, const char* name, const char* host,
           int64_t port, int64_t kind) {
  for (const ZentuDiscoveredTV& tv : tvs) {
    if (tv.name() == name && tv.host() == host && tv.port() == port && tv.serviceKind() == kind) {
      return true;
    }
  }
  return false;
}

TEST_F(ReachLanTest, TwoAnnouncedTVsAreListedAndTheLegacyOneOpensConnected) {
  ZentuInstallHome* home = ShowHome();
  ASSERT_TRUE(SearchUntil(home, [](const std::vector<ZentuDiscoveredTV>& tvs) {
    return Lists(tvs, "卧室电视", kBedroom, 5555, 0) &&
           Lists(tvs, "客厅电视", kLivingRoom, 37001, 1) &&
           Lists(tvs, "客厅电视", kLivingRoom, 37002, 2);
  })) << "both TVs with their services under 附近的电视";
  QTest::qWait(50);
  ASSERT_NE(Row(home, "传统调试 · 192.168.77.2:5555"), nullptr);
  EXPECT_NE(Row(home, "无线调试 · 192.168.77.3:37001"), nullptr);
  EXPECT_NE(Row(home, "传统调试 · 192.168.77.3:5555"), nullptr);
  EXPECT_TRUE(home->devicesSection()->findChildren<QLabel*>().front()->text() == "附近的电视");

  Row(home, "传统调试 · 192.168.77.2:5555")->click();
  ZentuDesktopOptions* options = SettledDesktopOptions();
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(options->state().has_value()) << options->status()->text().toStdString();
  EXPECT_EQ(store_.Text("lastInstalledTV.host"), kBedroom) << "the TV read is the recent TV";
  EXPECT_EQ(store_.Integer("lastInstalledTV.port"), 5555);
}

TEST_F(ReachLanTest, PairingByCodeThenTLSThenReconnectAfterThePortMoved) {
  ZentuInstallHome* home = ShowHome();
  ASSERT_TRUE(SearchUntil(home, [](const std::vector<ZentuDiscoveredTV>& tvs) {
    return Lists(tvs, "客厅电视", kLivingRoom, 37002, 2) &&
           Lists(tvs, "客厅电视", kLivingRoom, 37001, 1);
  }));
  QTest::qWait(50);
  ASSERT_NE(Row(home, "无线配对 · 192.168.77.3:37002"), nullptr);
  Row(home, "无线配对 · 192.168.77.3:37002")->click();
  auto* form = qobject_cast<ZentuAddress*>(stack_->Top());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->modeControl()->SelectedIndex(), 1);
  EXPECT_EQ(form->addressField()->text(), kLivingRoom);
  EXPECT_EQ(form->pairPortField()->text(), "37002");
  EXPECT_EQ(form->portField()->text(), "37001") << "the TV's listed connect port";

  QTest::keyClicks(form->codeField(), "123456");
  form->continueButton()->click();
  ASSERT_TRUE(form->pairing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->pairing(); }, 60000));
  EXPECT_FALSE(form->pairFields()->isVisible()) << form->statusLabel()->text().toStdString();
  EXPECT_EQ(form->statusLabel()->text(), "配对成功。填入无线调试首页的连接端口，再连接电视。");
  EXPECT_EQ(form->continueButton()->text(), "连接这台电视");

  form->continueButton()->click();
  ZentuDesktopOptions* options = SettledDesktopOptions();
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(options->state().has_value()) << options->status()->text().toStdString();
  const std::optional<KVDictionary> pin =
      store_.Dictionary(std::string("zentu.adb.wireless.public-key.") + kLivingRoom);
  ASSERT_TRUE(pin.has_value()) << "the TV's key is pinned";
  EXPECT_EQ(pin->count("key"), 1u);
  EXPECT_EQ(store_.Integer("lastInstalledTV.port"), 37001);

  // The TV turns wireless debugging on again: its connect port moves.
  delete stack_;
  stack_ = nullptr;
  std::ofstream(Work() + "/move") << "\n";
  ASSERT_TRUE(QTest::qWaitFor(
      [] { return FileHolds(Work() + "/tv2-moved.out", "announcing _adb-tls-connect._tcp"); },
      20000));
  home = ShowHome();
  ASSERT_TRUE(home->savedSection()->isVisible()) << "192.168.77.3:37001 is the recent TV";
  ASSERT_TRUE(SearchUntil(home, [](const std::vector<ZentuDiscoveredTV>& tvs) {
    return Lists(tvs, "客厅电视", kLivingRoom, 38001, 1) &&
           !Lists(tvs, "客厅电视", kLivingRoom, 37001, 1);
  }));
  auto* reconnect =
      home->savedSection()->findChild<QAbstractButton*>(QStringLiteral("reconnectButton"));
  ASSERT_NE(reconnect, nullptr);
  reconnect->click();
  options = SettledDesktopOptions();
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(options->state().has_value()) << options->status()->text().toStdString();
  EXPECT_EQ(store_.Integer("lastInstalledTV.port"), 38001) << "opened at the moved port";
}

}  // namespace
}  // namespace zentutv
