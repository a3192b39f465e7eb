// The install home over scripted services: a real discovery over a scripted DNS-SD layer, the
// recent TV from a store of the test's own, and the screens it pushes recorded.

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/kit/accessibility.h"
#include "app/kit/filled_button.h"
#include "app/kit/segmented_control.h"
#include "app/kit/text_style.h"
#include "app/screens/address_screen.h"
#include "app/screens/assistant_update_screen.h"
#include "app/screens/hero_picture.h"
#include "app/screens/install_home_screen.h"
#include "tests/gui/reach_fixture.h"

namespace zentutv {
namespace {

using namespace std::chrono_literals;

class InstallHomeTest : public ReachFixture {
 protected:
  ZentuInstallHome* ShowHome() {
    home_ = new ZentuInstallHome(Services());
    Show(home_);
    return home_;
  }
  // With ZENTUTV_TEST_SHOTS set, the window as a PNG in that folder, for review.
  void SaveShot(const char* name) const {
    const QString folder = qEnvironmentVariable("ZENTUTV_TEST_SHOTS");
    if (folder.isEmpty()) return;
    QTest::qWait(250);
    stack_->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + ".png");
  }
  // Shows the home and, once its automatic search browses, runs `announce`.
  void ShowHomeThenAnnounce(const std::function<void()>& announce) {
    ShowHome();
    ASSERT_TRUE(QTest::qWaitFor([&] { return home_->searching(); }, 2000))
        << "the first appearance starts a search";
    announce();
  }
  bool WaitUntilSearchEnds() {
    return QTest::qWaitFor([&] { return !home_->searching(); }, 10000);
  }
  // Lets removed sections go and added ones show, as the event loop would.
  static void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(30);
  }
  // The rows of the nearby section, as their accessible names.
  std::vector<QString> Rows() const {
    Settle();
    std::vector<QString> names;
    for (auto* row : home_->devicesSection()->findChildren<QAbstractButton*>()) {
      if (row->isVisibleTo(home_)) names.push_back(row->accessibleName());
    }
    return names;
  }
  QAbstractButton* Row(const QString& subtitle) const {
    for (auto* row : home_->devicesSection()->findChildren<QAbstractButton*>()) {
      if (row->accessibleName().endsWith(subtitle)) return row;
    }
    return nullptr;
  }
  QAbstractButton* Reconnect() const {
    return home_->savedSection()->findChild<QAbstractButton*>(QStringLiteral("reconnectButton"));
  }
  // Two TVs announcing to the searches running now.
  void AnnounceTwoTVs() {
    AnnounceTV(kLegacyType, "LivingRoom", "192.168.77.2", 5555);
    AnnounceTV(kConnectType, "Bedroom", "192.168.77.3", 40123);
  }

  ZentuInstallHome* home_ = nullptr;
};

TEST_F(InstallHomeTest, RecentSectionOnlyForAStoredAddressTheClientAccepts) {
  struct Case {
    const char* name;
    std::optional<std::string> host;
    int64_t port;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"nothing stored", std::nullopt, 0, false},
      {"a public host", "8.8.8.8", 5555, false},
      {"no port", "192.168.77.2", 0, false},
      {"a private host", "192.168.77.2", 5555, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.host) StoreRecentTV(*c.host, c.port, "TCL_Q10G");
    delete stack_;
    ShowHome();
    EXPECT_EQ(home_->savedSection()->isVisible(), c.shown);
    if (!c.shown) {
      EXPECT_TRUE(home_->savedSection()->findChildren<QLabel*>().isEmpty()) << "kept empty";
      continue;
    }
    QStringList texts;
    for (auto* label : home_->savedSection()->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) texts << label->text();
    }
    EXPECT_EQ(texts, (QStringList{"上次连接", "TCL 电视", "192.168.77.2:5555", "重新连接"}));
  }
}

TEST_F(InstallHomeTest, RecentTVIsReadAgainOnEveryAppearance) {
  ShowHome();
  EXPECT_FALSE(home_->savedSection()->isVisible());
  stack_->Push(new QWidget, false);
  StoreRecentTV("192.168.77.2", 5555, "MiTV");
  stack_->Pop(false);
  EXPECT_TRUE(home_->savedSection()->isVisible()) << "the TV stored while away is offered";
}

TEST_F(InstallHomeTest, ReconnectOpensTheListedPortOfTheStoredHost) {
  struct Case {
    const char* name;
    bool legacy_listed;
    OpenedTV opened;
  };
  const std::vector<Case> cases = {
      {"only a wireless connect service on another port", false, {"192.168.77.2", 40123}},
      {"legacy 5555 listed too", true, {"192.168.77.2", 5555}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete stack_;
    core_.dnssd = std::make_shared<ScriptedDNSSD>();
    core_.reads.clear();
    StoreRecentTV("192.168.77.2", 5555, "MiTV");
    ShowHomeThenAnnounce([&] {
      AnnounceTV(kConnectType, "adb-TV1-aaaa", "192.168.77.2", 40123);
      AnnounceTV(kConnectType, "adb-TV2-bbbb", "192.168.77.3", 40200);
      if (c.legacy_listed) AnnounceTV(kLegacyType, "adb-TV1", "192.168.77.2", 5555);
    });
    const size_t listed = c.legacy_listed ? 3 : 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return home_->nearby().size() == listed; }, 5000));
    ASSERT_NE(Reconnect(), nullptr);
    Reconnect()->click();
    EXPECT_EQ(OpenedTVs(), std::vector<OpenedTV>{c.opened});
    EXPECT_EQ(stack_->Depth(), 2);
  }
}

TEST_F(InstallHomeTest, NearbyRowsNameKindHostAndPortAndOpenConnectServices) {
  ShowHomeThenAnnounce([&] { AnnounceTwoTVs(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return home_->nearby().size() == 2; }, 5000));
  EXPECT_EQ(Rows(), (std::vector<QString>{"Bedroom，无线调试 · 192.168.77.3:40123",
                                          "LivingRoom，传统调试 · 192.168.77.2:5555"}));
  const QList<QLabel*> heading = home_->devicesSection()->findChildren<QLabel*>();
  ASSERT_FALSE(heading.isEmpty());
  EXPECT_EQ(heading.front()->text(), "附近的电视");
  Row(QStringLiteral("192.168.77.3:40123"))->click();
  EXPECT_EQ(OpenedTVs(), (std::vector<OpenedTV>{{"192.168.77.3", 40123}}));
}

TEST_F(InstallHomeTest, PairingRowOpensTheFormWithTheListedConnectPortOrNone) {
  struct Case {
    const char* name;
    bool connect_listed;
    QString connect_port;
  };
  const std::vector<Case> cases = {{"connect service listed", true, "40123"},
                                   {"pairing service alone", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete stack_;
    core_.dnssd = std::make_shared<ScriptedDNSSD>();
    ShowHomeThenAnnounce([&] {
      AnnounceTV(kPairingType, "adb-TV1-aaaa-pair", "192.168.77.2", 37002);
      if (c.connect_listed) AnnounceTV(kConnectType, "adb-TV1-aaaa", "192.168.77.2", 40123);
    });
    const size_t listed = c.connect_listed ? 2 : 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return home_->nearby().size() == listed; }, 5000));
    Row(QStringLiteral("无线配对 · 192.168.77.2:37002"))->click();
    auto* form = qobject_cast<ZentuAddress*>(stack_->Top());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->modeControl()->SelectedIndex(), 1);
    EXPECT_EQ(form->addressField()->text(), "192.168.77.2");
    EXPECT_EQ(form->pairPortField()->text(), "37002");
    EXPECT_EQ(form->portField()->text(), c.connect_port);
    EXPECT_TRUE(form->pairFields()->isVisible());
    EXPECT_TRUE(OpenedTVs().empty());
  }
}

TEST_F(InstallHomeTest, AutomaticSearchStaysQuietAndTheUsersShowsAndAnnouncesItsEnd) {
  ShowHome();
  ASSERT_TRUE(QTest::qWaitFor([&] { return home_->searching(); }, 2000))
      << "the first appearance starts a search";
  auto* button = static_cast<FilledButton*>(home_->searchButton());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->text(), "搜索附近电视") << "the automatic search keeps the title";
  EXPECT_FALSE(button->Busy());
  ASSERT_TRUE(WaitUntilSearchEnds());
  EXPECT_FALSE(home_->searchStatus()->isVisible());
  EXPECT_TRUE(announced_.empty());
  EXPECT_TRUE(button->isEnabled());

  button->click();
  SaveShot("home-user-searching");
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->text(), "正在搜索附近电视");
  EXPECT_TRUE(button->Busy());
  EXPECT_TRUE(home_->searchStatus()->isVisible());
  EXPECT_TRUE(announced_.empty()) << "nothing is said while searching";
  ASSERT_TRUE(WaitUntilSearchEnds());
  EXPECT_EQ(home_->searchStatus()->text(), QString::fromUtf8(kNoTVMessage));
  EXPECT_TRUE(home_->searchStatus()->isVisible());
  EXPECT_EQ(announced_, std::vector<QString>{QString::fromUtf8(kNoTVMessage)});
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->text(), "搜索附近电视");
  EXPECT_FALSE(button->Busy());

  // Another appearance starts nothing by itself.
  stack_->Push(new QWidget, false);
  stack_->Pop(false);
  QTest::qWait(100);
  EXPECT_FALSE(home_->searching());
}

TEST_F(InstallHomeTest, LeavingDuringASearchStopsItWithoutAFinalUpdate) {
  search_length_ = 3s;
  ShowHomeThenAnnounce([] {});
  ASSERT_TRUE(WaitUntilSearchEnds());
  home_->searchButton()->click();
  ASSERT_TRUE(home_->searching());
  AnnounceTwoTVs();
  ASSERT_TRUE(QTest::qWaitFor([&] { return home_->nearby().size() == 2; }, 2500));
  const QString status = home_->searchStatus()->text();
  stack_->Push(new QWidget, false);
  EXPECT_FALSE(home_->searching()) << "stopped on disappearing";
  QTest::qWait(3500);
  EXPECT_TRUE(announced_.empty()) << "a stopped search has no final update";
  EXPECT_EQ(home_->searchStatus()->text(), status);
  stack_->Pop(false);
  EXPECT_TRUE(home_->searchButton()->isEnabled());
  EXPECT_EQ(home_->searchButton()->text(), "搜索附近电视");
  EXPECT_FALSE(static_cast<FilledButton*>(home_->searchButton())->Busy());
  EXPECT_EQ(Rows().size(), 2u) << "the last TVs are still listed";
}

TEST_F(InstallHomeTest, RecentCardStacksVerticallyAtAccessibilitySizes) {
  StoreRecentTV("192.168.77.2", 5555, "MiTV");
  ShowHome();
  auto card_geometry = [&] {
    Settle();
    auto* body = home_->savedSection()->findChild<QWidget*>(QStringLiteral("recentCardBody"));
    auto* glyph = home_->savedSection()->findChild<QWidget*>(QStringLiteral("deviceGlyph"));
    QAbstractButton* reconnect = Reconnect();
    EXPECT_NE(body, nullptr);
    EXPECT_NE(reconnect, nullptr);
    const QRect g(glyph->mapTo(body, QPoint()), glyph->size());
    const QRect r(reconnect->mapTo(body, QPoint()), reconnect->size());
    return std::pair{g, r};
  };
  auto [glyph, button] = card_geometry();
  EXPECT_LT(glyph.right(), button.left()) << "side by side at the standard size";
  TextSizePreference::Instance().Set(TextSizeCategory::kAccessibilityExtraLarge);
  std::tie(glyph, button) = card_geometry();
  TextSizePreference::Instance().Set(TextSizeCategory::kLarge);
  EXPECT_GT(button.top(), glyph.bottom()) << "the button goes below the TV";
}

TEST_F(InstallHomeTest, HeaderAndButtonsLeadToTheirScreens) {
  ShowHome();
  const auto* hero = home_->findChild<HeroPicture*>();
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(IsHiddenFromAccessibility(hero)) << "the hero is a picture only";
  for (auto* button : home_->findChildren<QAbstractButton*>()) {
    if (button->text() == "检查更新") button->click();
  }
  EXPECT_NE(qobject_cast<ZentuAssistantUpdate*>(stack_->Top()), nullptr);
  stack_->Pop(false);
  for (auto* button : home_->findChildren<QAbstractButton*>()) {
    if (button->text() == "手动输入地址") button->click();
  }
  auto* form = qobject_cast<ZentuAddress*>(stack_->Top());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->modeControl()->SelectedIndex(), 0) << "an empty form in direct mode";
  EXPECT_TRUE(form->addressField()->text().isEmpty());
}

}  // namespace
}  // namespace zentutv
