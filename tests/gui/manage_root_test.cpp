// The Manage root over a real keychain: the owner-only file store, or, when the test runs
// inside dbus-run-session with ZENTUTV_TEST_KEYCHAIN=secret-service, a real
// gnome-keyring-daemon. The TV page is a stand-in that records what it was opened with.

// GIO first: Qt defines "signals" as a keyword that GIO uses as a field name.
#include "tests/support/keyring_daemon.h"
#include "tests/support/secret_service_view.h"
// clang-format off
#include "settings_link/manage_root.h"
// clang-format on

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/alerts.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/text_style.h"
#include "settings_link/endpoint_store.h"
#include "settings_link/link_form.h"
#include "settings_link/settings_page_rules.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

constexpr char kLink[] = "http://192.168.1.20:8790/abcd1234/";
constexpr char kOtherTV[] = "http://10.0.0.7:8795/0123456789abcdef/";

bool UsesSecretService() {
  const char* choice = std::getenv("ZENTUTV_TEST_KEYCHAIN");
  return choice != nullptr && std::string(choice) == "secret-service";
}

struct PageOpened {
  std::string endpoint;
  bool animated;
};

class ManageRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (UsesSecretService()) {
      daemon_ = std::make_unique<KeyringDaemon>(home_.path());
      ASSERT_TRUE(daemon_->Start(KeyringDaemon::Login::kUnlocked));
      keychain_ = MakeSecretServiceKeychain(home_.path().string());
    } else {
      keychain_ = MakeFileKeychain((home_.path() / "keychain").string());
    }
  }

  // Builds the root in a stack, shown; `tab_selected` stands in for the shell's tab bar.
  void Show(bool tab_selected = false, Keychain* keychain = nullptr) {
    ManageRootServices services;
    services.store = LinkStoreOn(keychain != nullptr ? *keychain : *keychain_);
    services.manage_tab_selected = [tab_selected] { return tab_selected; };
    services.make_settings_page = [this](const std::string& endpoint,
                                         std::function<void()> on_replace,
                                         std::function<void()> on_forget) {
      auto* page = new QWidget;
      page->setWindowTitle(QStringLiteral("stand-in page"));
      on_replace_ = std::move(on_replace);
      on_forget_ = std::move(on_forget);
      opened_.push_back({endpoint, stack_.LastTransitionAnimated()});
      page->setProperty("endpoint", QString::fromStdString(endpoint));
      return page;
    };
    root_ = ZentuMakeManageController([this] { ++desktop_requests_; }, std::move(services));
    stack_.Push(root_, false);
    stack_.resize(390, 844);
    stack_.show();
    QTest::qWait(20);
  }

  QAbstractButton* ButtonOf(const QWidget* screen, const char* title) const {
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
      if (b->text() == QString::fromUtf8(title) && !b->isHidden()) return b;
    }
    return nullptr;
  }
  // Whether the root shows `text` once its rebuilt content has been shown (new widgets show
  // on the next pass of the event loop).
  bool ShowsText(const char* text) const {
    return QTest::qWaitFor(
        [&] {
          for (QLabel* label : root_->findChildren<QLabel*>()) {
            if (label->text() == QString::fromUtf8(text) && label->isVisibleTo(root_)) return true;
          }
          return false;
        },
        1000);
  }
  std::string TopPage() const {
    return stack_.Top()->property("endpoint").toString().toStdString();
  }
  // Presses an action of the alert or sheet now shown, then lets its handler run.
  void Press(const char* alert_title, const char* action) {
    AlertView* alert = PresentedAlert(root_);
    ASSERT_NE(alert, nullptr) << "no alert for " << alert_title;
    EXPECT_EQ(alert->Title().toStdString(), alert_title);
    ASSERT_TRUE(alert->Press(QString::fromUtf8(action)));
    QTest::qWait(20);
  }

  TempDir home_;
  std::unique_ptr<KeyringDaemon> daemon_;
  std::unique_ptr<Keychain> keychain_;
  NavigationStack stack_;
  ManageRoot* root_ = nullptr;
  std::vector<PageOpened> opened_;
  std::function<void()> on_replace_;
  std::function<void()> on_forget_;
  int desktop_requests_ = 0;
};

TEST_F(ManageRootTest, WithoutALinkTheBannerShowsAndScanningIsPrimary) {
  Show();
  EXPECT_TRUE(ShowsText("手机上的电视设置"));
  EXPECT_TRUE(ShowsText("首次绑定电视"));
  ASSERT_NE(ButtonOf(root_, "扫描电视二维码"), nullptr);
  EXPECT_TRUE(manage::IsPrimary(ButtonOf(root_, "扫描电视二维码")));
  EXPECT_EQ(ButtonOf(root_, "打开电视设置"), nullptr);
  EXPECT_FALSE(stack_.BarVisible()) << "the root hides the bar";
}

TEST_F(ManageRootTest, ASavedLinkShowsItsHostWithOpenPrimaryAndScanSecondary) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  Show();
  EXPECT_TRUE(ShowsText("192.168.1.20 · 局域网"));
  EXPECT_TRUE(ShowsText("绑定其他电视"));
  EXPECT_FALSE(ShowsText("手机上的电视设置"));
  ASSERT_NE(ButtonOf(root_, "打开电视设置"), nullptr);
  EXPECT_TRUE(manage::IsPrimary(ButtonOf(root_, "打开电视设置")));
  EXPECT_FALSE(manage::IsPrimary(ButtonOf(root_, "扫描电视二维码")));
  EXPECT_TRUE(opened_.empty()) << "without a tab bar the Manage tab is never selected";

  QTest::mouseClick(ButtonOf(root_, "打开电视设置"), Qt::LeftButton);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(TopPage(), kLink);

  QTest::mouseClick(ButtonOf(root_, "前往安装与调试"), Qt::LeftButton);
  EXPECT_EQ(desktop_requests_, 1);
}

TEST_F(ManageRootTest, AtTheLargestTextSizeTheCardsKeepToTheVisibleWidth) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  TextSizePreference::Instance().Set(TextSizeCategory::kAccessibilityExtraExtraExtraLarge);
  Show();
  QTest::qWait(20);
  // The host line and the title hold words wider than the screen at this size.
  const QWidget* visible = root_->findChild<QScrollArea*>()->viewport();
  const QList<QFrame*> cards = root_->findChildren<QFrame*>(QStringLiteral("manageCard"));
  std::vector<int> rights;
  for (const QFrame* card : cards) {
    if (card->isVisibleTo(root_))
      rights.push_back(card->mapTo(visible, QPoint(card->width(), 0)).x());
  }
  const int visible_width = visible->width();
  TextSizePreference::Instance().Set(TextSizeCategory::kLarge);
  ASSERT_EQ(rights.size(), 3u);
  for (int right : rights) EXPECT_EQ(right, visible_width - 20) << "no card runs past the inset";
}

TEST_F(ManageRootTest, TheFirstVisitOpensTheSavedPageOnceWithoutAnimation) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  Show(/*tab_selected=*/true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened_.size() == 1; }, 2000));
  EXPECT_EQ(TopPage(), kLink);
  EXPECT_FALSE(stack_.LastTransitionAnimated());
  ASSERT_TRUE(stack_.Pop(false));
  QTest::qWait(50);
  stack_.hide();
  stack_.show();
  QTest::qWait(50);
  EXPECT_EQ(opened_.size(), 1u) << "later visits do not reopen the page";
  EXPECT_EQ(stack_.Top(), root_);
}

TEST_F(ManageRootTest, AScanAsksToBindAndReplacesTheSavedLink) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  Show();
  QTest::mouseClick(ButtonOf(root_, "扫描电视二维码"), Qt::LeftButton);
  auto* scanner = dynamic_cast<TVScanner*>(stack_.Top());
  ASSERT_NE(scanner, nullptr);
  scanner->detected({kOtherTV});
  EXPECT_EQ(stack_.Top(), root_) << "back at the root before the question";
  AlertView* alert = PresentedAlert(root_);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->Message().toStdString(), "电视地址 10.0.0.7。保存后可从「管理」直接打开。");
  EXPECT_EQ(alert->ActionTitles(), (QStringList{"保存并打开", "取消"})) << "cancel stands last";
  Press("绑定这台电视？", "保存并打开");
  EXPECT_EQ(ZentuTVReadEndpoint(*keychain_), kOtherTV);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(TopPage(), kOtherTV);
  EXPECT_EQ(stack_.Depth(), 2) << "root, then the page";
  EXPECT_TRUE(ShowsText("10.0.0.7 · 局域网"));
}

TEST_F(ManageRootTest, TypingALinkFromTheScannerLandsOnTheFormAboveTheRoot) {
  Show();
  QTest::mouseClick(ButtonOf(root_, "扫描电视二维码"), Qt::LeftButton);
  ASSERT_NE(dynamic_cast<TVScanner*>(stack_.Top()), nullptr);
  QTest::mouseClick(ButtonOf(stack_.Top(), "改用设置链接"), Qt::LeftButton);
  EXPECT_EQ(stack_.Depth(), 2);
  EXPECT_EQ(stack_.At(0), root_);
  auto* form = dynamic_cast<LinkForm*>(stack_.Top());
  ASSERT_NE(form, nullptr);

  form->onSubmit(kLink);  // as a valid submission does
  EXPECT_EQ(ZentuTVReadEndpoint(*keychain_), kLink);
  EXPECT_EQ(TopPage(), kLink);
  EXPECT_EQ(stack_.Depth(), 2);
}

TEST_F(ManageRootTest, AKeychainRefusingToSaveOffersToOpenOnce) {
  // Over the Secret Service, a login keyring locked behind the user's back; over files, a
  // keychain whose folder cannot exist because its parent is a file.
  std::unique_ptr<Keychain> file_keychain;
  Keychain* refusing = keychain_.get();
  if (UsesSecretService()) {
    ASSERT_TRUE(SecretServiceView().LockLogin());
  } else {
    const std::filesystem::path blocker = home_.path() / "not-a-folder";
    { std::ofstream(blocker) << "x"; }
    file_keychain = MakeFileKeychain((blocker / "keychain").string());
    refusing = file_keychain.get();
  }
  Show(false, refusing);
  root_->saveAndOpen(kLink);
  AlertView* alert = PresentedAlert(root_);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->Message().toStdString(), "可以先打开一次。下次管理时请重新扫码或输入链接。");
  Press("暂时无法保存链接", "打开一次");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(TopPage(), kLink);
  EXPECT_EQ(ZentuTVReadEndpoint(*refusing), std::nullopt) << "not saved";
  EXPECT_FALSE(ShowsRemoveEntry(ZentuTVReadEndpointStatus(*refusing), TopPage()))
      << "so the page, by its own rule, offers no removal";
  EXPECT_TRUE(ShowsText("首次绑定电视"));
}

// The cancel action stands last, below every other action.
void ExpectCancelLowest(AlertView* alert) {
  ASSERT_FALSE(alert->ActionTitles().isEmpty());
  const QString cancel = alert->ActionTitles().last();
  EXPECT_EQ(cancel, QStringLiteral("取消"));
  const int cancel_y = alert->ActionButton(cancel)->mapTo(alert, QPoint(0, 0)).y();
  for (const QString& title : alert->ActionTitles()) {
    if (title == cancel) continue;
    EXPECT_LT(alert->ActionButton(title)->mapTo(alert, QPoint(0, 0)).y(), cancel_y)
        << title.toStdString() << " stands above the cancel action";
  }
}

TEST_F(ManageRootTest, RemovingThroughTheActionSheetReturnsToTheNoLinkState) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  Show();
  QTest::mouseClick(ButtonOf(root_, "管理已保存的链接"), Qt::LeftButton);
  AlertView* sheet = PresentedAlert(root_);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Presentation(), AlertView::Kind::kActionSheet);
  EXPECT_EQ(sheet->ActionTitles(), (QStringList{"更换链接", "移除保存的链接", "取消"}));
  ExpectCancelLowest(sheet);
  QTest::keyClick(sheet, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(PresentedAlert(root_), nullptr) << "Escape cancels the sheet";
  EXPECT_EQ(ZentuTVReadEndpoint(*keychain_), kLink);

  QTest::mouseClick(ButtonOf(root_, "管理已保存的链接"), Qt::LeftButton);
  Press("电视设置链接", "移除保存的链接");
  AlertView* confirm = PresentedAlert(root_);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->Message().toStdString(),
            "只移除这台 iPhone 上的设置链接，下次可以重新绑定电视。");
  EXPECT_EQ(confirm->ActionTitles(), (QStringList{"移除", "取消"})) << "cancel stands last";
  ExpectCancelLowest(confirm);
  QTest::keyClick(confirm, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(ZentuTVReadEndpoint(*keychain_), kLink)
      << "Return on a removal with no default action runs the focused cancel, never the removal";
  EXPECT_EQ(PresentedAlert(root_), nullptr);

  QTest::mouseClick(ButtonOf(root_, "管理已保存的链接"), Qt::LeftButton);
  Press("电视设置链接", "移除保存的链接");
  Press("移除保存的链接？", "移除");
  EXPECT_EQ(ZentuTVReadEndpoint(*keychain_), std::nullopt);
  EXPECT_TRUE(ShowsText("首次绑定电视"));
  EXPECT_TRUE(manage::IsPrimary(ButtonOf(root_, "扫描电视二维码")));
}

TEST_F(ManageRootTest, ThePageReplacesItsLinkAboveItselfAndForgetsBackToTheRoot) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  Show();
  QTest::mouseClick(ButtonOf(root_, "打开电视设置"), Qt::LeftButton);
  ASSERT_TRUE(on_replace_ && on_forget_);
  on_replace_();
  EXPECT_EQ(stack_.Depth(), 3) << "root, page, then the form";
  ASSERT_NE(dynamic_cast<LinkForm*>(stack_.Top()), nullptr);
  dynamic_cast<LinkForm*>(stack_.Top())->onSubmit(kOtherTV);
  EXPECT_EQ(ZentuTVReadEndpoint(*keychain_), kOtherTV);
  EXPECT_EQ(stack_.Depth(), 2) << "back to the root first, then the new page";
  EXPECT_EQ(TopPage(), kOtherTV);

  on_forget_();
  EXPECT_EQ(stack_.Top(), root_);
  EXPECT_TRUE(stack_.LastTransitionAnimated());
}

TEST_F(ManageRootTest, OpeningALinkThatWentAwayRedrawsWithoutIt) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  Show();
  ZentuTVForgetEndpoint(*keychain_);  // removed elsewhere meanwhile
  QTest::mouseClick(ButtonOf(root_, "打开电视设置"), Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(ShowsText("首次绑定电视"));
}

}  // namespace
}  // namespace zentutv
