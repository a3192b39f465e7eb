// The install options screen over a scripted core: which choices a TV can take, what the
// install button allows, what a picked or dropped file does, and the confirmation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include "app/kit/alerts.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/segmented_control.h"
#include "app/screens/install_options_screen.h"
#include "app/screens/progress_screen.h"
#include "tests/gui/scripted_install_core.h"

namespace zentutv {
namespace {

constexpr char kNotOfficial[] =
    "此文件的 SHA-256 无法与已知正式版或当前官方清单匹配。请从官网或 GitHub 下载 ZentuTV 正式包。";

class InstallOptionsTest : public ::testing::Test {
 protected:
  // The screen pushed above a root, as the desktop options screen pushes it, and shown.
  void Show(ZentuTVDesktopState state) {
    stack_.Push(new ZentuScreen(), false);
    screen_ = new ZentuInstallOptions("192.168.1.8", 5555, std::move(state), core_.Services());
    stack_.Push(screen_, false);
    stack_.resize(390, 844);
    stack_.show();
    QTest::qWait(20);
  }
  void AnswerCatalog(std::optional<std::vector<ZentuTVInstallPackage>> list,
                     std::optional<std::string> message = {}) {
    ASSERT_FALSE(core_.catalog_reads.empty());
    InstallCatalogCompletion completion = std::move(core_.catalog_reads.back());
    completion(std::move(list), std::move(message));
    QTest::qWait(10);
  }
  // The note under a choice button, in the button's own panel.
  static QString ChoiceNote(const QAbstractButton* button) {
    for (QLabel* label :
         button->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      return label->text();
    }
    return {};
  }
  QStringList PlanTitles() const {
    QStringList titles;
    for (int i = 0; screen_->planSwitch()->Segment(i) != nullptr; ++i) {
      titles << screen_->planSwitch()->Segment(i)->text();
    }
    return titles;
  }
  std::string Status() const { return screen_->statusNote()->text().toStdString(); }
  bool InstallEnabled() const { return screen_->installButton()->isEnabled(); }

  ScriptedInstallCore core_;
  NavigationStack stack_;
  ZentuInstallOptions* screen_ = nullptr;
};

TEST_F(InstallOptionsTest, AnAPI19TVTakesOnlyLiteWithTwoFollowUps) {
  Show(TVState(19));
  ASSERT_EQ(core_.catalog_reads.size(), 1u) << "the catalogs are read on the first appearance";
  EXPECT_EQ(Status(), "正在读取正式版清单…");
  EXPECT_FALSE(InstallEnabled()) << "nothing to install while the catalog loads";
  AnswerCatalog(ThreeEditions());

  EXPECT_EQ(Status(), "选择适合电视的版本。");
  EXPECT_EQ(TextColorOf(screen_->statusNote()), Hex(palette::kAccent));
  struct Row {
    const char* title;
    bool enabled;
    const char* note;
  };
  const Row rows[] = {{"标准版", false, "需要 Android API 21 或以上。"},
                      {"守护版", false, "需要 Android API 21 或以上。"},
                      {"轻量版", true, "适合老旧或低配置电视，保留核心桌面功能。"}};
  for (const Row& row : rows) {
    QAbstractButton* button = ShownButton(screen_->choices(), row.title);
    ASSERT_NE(button, nullptr) << row.title;
    EXPECT_EQ(button->isEnabled(), row.enabled) << row.title;
    EXPECT_EQ(ChoiceNote(button).toStdString(), row.note) << row.title;
  }
  EXPECT_TRUE(ShownLabel(screen_, "最新正式版 4.2.1"));
  EXPECT_TRUE(screen_->followUps()->isVisibleTo(screen_));
  EXPECT_EQ(PlanTitles(), (QStringList{QStringLiteral("仅安装"), QStringLiteral("设为默认桌面")}));
  EXPECT_TRUE(InstallEnabled()) << "lite is selected and supported";
  EXPECT_EQ(screen_->installButton()->text().toStdString(), "安装到这台电视");
  screen_->planSwitch()->Select(1);
  EXPECT_EQ(screen_->installButton()->text().toStdString(), "安装并配置");

  EXPECT_EQ(stack_.BarTitle().toStdString(), "安装 ZentuTV");
  QTest::mouseClick(ShownButton(screen_, "关于手机助手，先说清楚"), Qt::LeftButton);
  AlertView* notice = PresentedAlert(screen_);
  ASSERT_NE(notice, nullptr) << "the notice button presents the install notice";
  EXPECT_EQ(notice->Title().toStdString(), "关于手机助手，先说清楚");
}

TEST_F(InstallOptionsTest, TheGuardEditionOffersNoSetHomeAndStartsSelectedWhenInstalled) {
  Show(TVState(34, {ZentuTVEditionGuard}));
  AnswerCatalog(ThreeEditions());
  ASSERT_TRUE(screen_->model().selected);
  EXPECT_EQ(screen_->model().selected->edition, ZentuTVEditionGuard)
      << "the edition on the TV is the starting choice";
  EXPECT_EQ(PlanTitles(), (QStringList{QStringLiteral("仅安装"), QStringLiteral("开启守护")}));

  screen_->planSwitch()->Select(1);
  QTest::mouseClick(ShownButton(screen_->choices(), "标准版"), Qt::LeftButton);
  QTest::qWait(10);
  EXPECT_EQ(PlanTitles(), (QStringList{QStringLiteral("仅安装"), QStringLiteral("设为默认桌面"),
                                       QStringLiteral("开启守护")}));
  EXPECT_EQ(screen_->planSwitch()->SelectedIndex(), 2) << "the chosen follow-up is kept";
  QTest::mouseClick(ShownButton(screen_->choices(), "守护版"), Qt::LeftButton);
  QTest::qWait(10);
  EXPECT_FALSE(PlanTitles().contains(QStringLiteral("设为默认桌面")));
}

TEST_F(InstallOptionsTest, TheLocalSegmentIgnoresTheLoadingCatalog) {
  Show(TVState(34));
  ASSERT_EQ(core_.catalog_reads.size(), 1u);
  screen_->sourceSwitch()->Select(1);
  EXPECT_EQ(Status(), "从「文件」选择官方 ZentuTV 安装包。");
  EXPECT_FALSE(InstallEnabled()) << "no file yet";

  QTest::mouseClick(ShownButton(screen_, "选择本地 APK"), Qt::LeftButton);
  ASSERT_EQ(core_.picks.size(), 1u) << "the picker opened";
  core_.picks[0]("/home/user/ZentuTV-4.2.1-lite.apk");
  EXPECT_EQ(Status(), "正在核对本地安装包…");
  EXPECT_FALSE(ShownButton(screen_, "选择本地 APK")->isEnabled()) << "one check at a time";
  ASSERT_EQ(core_.file_reads.size(), 1u);
  EXPECT_EQ(core_.file_reads[0].first, "/home/user/ZentuTV-4.2.1-lite.apk");
  ZentuTVInstallPackage local = CatalogRecord(2, 14);
  local.source = kSourceLocal;
  core_.file_reads[0].second(local, std::nullopt);
  QTest::qWait(10);

  EXPECT_EQ(Status(), "已核对本地文件的官方 SHA-256。");
  EXPECT_TRUE(ShownLabel(screen_, "轻量版 4.2.1"));
  EXPECT_TRUE(ShownLabel(screen_, "已核对完整文件，匹配官方发布。"));
  EXPECT_TRUE(ShownButton(screen_, "重新选择本地 APK"));
  EXPECT_TRUE(InstallEnabled()) << "the catalog still loads, but the file decides";

  core_.picks.clear();
  QTest::mouseClick(ShownButton(screen_, "重新选择本地 APK"), Qt::LeftButton);
  ASSERT_EQ(core_.picks.size(), 1u);
  core_.picks[0](std::nullopt);
  EXPECT_TRUE(screen_->model().local) << "a cancelled pick changes nothing";
  EXPECT_EQ(core_.file_reads.size(), 1u);
}

TEST_F(InstallOptionsTest, AFileThatIsNotOfficialShowsTheReaderInCautionAndCannotInstall) {
  Show(TVState(34));
  AnswerCatalog(ThreeEditions());
  screen_->sourceSwitch()->Select(1);
  screen_->documentPicked("/tmp/other.apk");
  ASSERT_EQ(core_.file_reads.size(), 1u);
  core_.file_reads[0].second(std::nullopt, std::string(kNotOfficial));
  QTest::qWait(10);
  EXPECT_EQ(Status(), kNotOfficial);
  EXPECT_EQ(TextColorOf(screen_->statusNote()), Hex(palette::kCaution));
  EXPECT_FALSE(InstallEnabled());
  EXPECT_FALSE(screen_->followUps()->isVisibleTo(screen_));
  EXPECT_TRUE(ShownButton(screen_, "选择本地 APK")) << "the user may pick again";

  screen_->documentPicked("/tmp/also-other.apk");
  core_.file_reads[1].second(std::nullopt, std::nullopt);
  QTest::qWait(10);
  EXPECT_EQ(Status(), "无法核对本地安装包。") << "a reader without a message";
}

TEST_F(InstallOptionsTest, ACatalogThatCannotBeReadLeavesTheListEmptyInCaution) {
  Show(TVState(34));
  AnswerCatalog(std::nullopt, "暂时无法读取官网或 GitHub 的正式版本。");
  EXPECT_EQ(Status(), "暂时无法读取官网或 GitHub 的正式版本。");
  EXPECT_EQ(TextColorOf(screen_->statusNote()), Hex(palette::kCaution));
  EXPECT_EQ(ShownButton(screen_, "标准版"), nullptr);
  EXPECT_FALSE(InstallEnabled());
  QAbstractButton* recheck = ShownButton(screen_, "重新检查最新版");
  ASSERT_NE(recheck, nullptr);
  QTest::mouseClick(recheck, Qt::LeftButton);
  EXPECT_EQ(core_.catalog_reads.size(), 2u) << "checking again reads the catalogs again";
  EXPECT_EQ(Status(), "正在读取正式版清单…");
  EXPECT_FALSE(ShownButton(screen_, "重新检查最新版")->isEnabled()) << "one read at a time";
  AnswerCatalog(std::vector<ZentuTVInstallPackage>{});
  EXPECT_EQ(Status(), "暂时查不到电视端正式版。") << "an empty list without a message";
}

TEST_F(InstallOptionsTest, TheConfirmationNamesTheTVAndStartsOnlyWhenConfirmed) {
  struct Case {
    std::vector<ZentuTVEdition> installed;
    const char* choice;
    int plan;
    bool allow;
    const char* message;
  };
  const Case cases[] = {
      {{}, "标准版", 0, false, "向 192.168.1.8:5555 安装官方 ZentuTV 标准版 4.2.1。"},
      {{1},
       "标准版",
       1,
       true,
       "向 192.168.1.8:5555 安装官方 ZentuTV 标准版 4.2.1。 "
       "标准版和守护版共用包名，确认后可以替换已验证的原版别。"
       " 安装完成后，尝试设为系统默认桌面。"},
      {{0},
       "守护版",
       1,
       true,
       "向 192.168.1.8:5555 安装官方 ZentuTV 守护版 4.2.1。 "
       "标准版和守护版共用包名，确认后可以替换已验证的原版别。"
       " 安装完成后，助手会逐项检查并尝试开启 ZentuTV 守护权限。"},
      {{},
       "标准版",
       2,
       false,
       "向 192.168.1.8:5555 安装官方 ZentuTV 标准版 4.2.1。 "
       "安装完成后，助手会逐项检查并尝试开启 ZentuTV 守护权限。"},
      {{0},
       "守护版",
       0,
       true,
       "向 192.168.1.8:5555 安装官方 ZentuTV 守护版 4.2.1。 "
       "标准版和守护版共用包名，确认后可以替换已验证的原版别。"},
      {{3},
       "轻量版",
       2,
       false,
       "向 192.168.1.8:5555 安装官方 ZentuTV 轻量版 4.2.1。 安装完成后，助手会逐项检查并尝试开启 "
       "ZentuTV 守护权限。"},
  };
  for (const Case& c : cases) {
    core_ = ScriptedInstallCore();
    while (stack_.Depth() > 0 && stack_.Pop(false)) {
    }
    Show(TVState(34, c.installed));
    AnswerCatalog(ThreeEditions());
    QTest::mouseClick(ShownButton(screen_->choices(), c.choice), Qt::LeftButton);
    QTest::qWait(10);
    screen_->planSwitch()->Select(c.plan);
    QTest::mouseClick(screen_->installButton(), Qt::LeftButton);
    AlertView* alert = PresentedAlert(screen_);
    ASSERT_NE(alert, nullptr) << c.message;
    EXPECT_EQ(alert->Title().toStdString(), "安装到这台电视？");
    EXPECT_EQ(alert->Message().toStdString(), c.message);
    EXPECT_EQ(alert->ActionTitles(),
              (QStringList{QStringLiteral("开始安装"), QStringLiteral("取消")}))
        << "cancel stands last";

    const int depth = stack_.Depth();
    ASSERT_TRUE(alert->Press(QStringLiteral("取消")));
    QTest::qWait(10);
    EXPECT_EQ(stack_.Depth(), depth) << "cancel pushes nothing";
    EXPECT_TRUE(core_.installs.empty()) << "cancel installs nothing";
    EXPECT_EQ(stack_.Top(), screen_);

    QTest::mouseClick(screen_->installButton(), Qt::LeftButton);
    ASSERT_TRUE(PresentedAlert(screen_)->Press(QStringLiteral("开始安装")));
    QTest::qWait(30);
    auto* progress = qobject_cast<ZentuProgress*>(stack_.Top());
    ASSERT_NE(progress, nullptr) << "the progress screen is pushed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !core_.installs.empty(); }, 3000))
        << "and starts the install once the slide has ended";
    ASSERT_EQ(core_.installs.size(), 1u);
    EXPECT_EQ(core_.installs[0].package.edition, screen_->model().selected->edition);
    EXPECT_EQ(core_.installs[0].allow_edition_change, c.allow) << c.message;
    EXPECT_FALSE(core_.installs[0].local) << "a catalog record is downloaded";
  }
}

TEST_F(InstallOptionsTest, ADroppedAPKIsAPickOnTheLocalSegmentAndOtherDropsAreRefused) {
  Show(TVState(34));
  const auto drop = [this](const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(screen_, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(screen_, &dropped);
    return true;
  };
  EXPECT_FALSE(drop(QStringLiteral("/tmp/notes.txt"))) << "only an .apk is taken";
  EXPECT_TRUE(core_.file_reads.empty());
  EXPECT_TRUE(drop(QStringLiteral("/tmp/ZentuTV-4.2.1-lite.APK")));
  EXPECT_EQ(screen_->sourceSwitch()->SelectedIndex(), 1) << "a drop moves to the local segment";
  ASSERT_EQ(core_.file_reads.size(), 1u);
  EXPECT_EQ(core_.file_reads[0].first, "/tmp/ZentuTV-4.2.1-lite.APK");
  EXPECT_EQ(Status(), "正在核对本地安装包…");
  EXPECT_FALSE(drop(QStringLiteral("/tmp/another.apk"))) << "not while a file is being checked";
  EXPECT_EQ(core_.file_reads.size(), 1u);
}

TEST_F(InstallOptionsTest, AClosedScreenIgnoresLateAnswers) {
  Show(TVState(34));
  screen_->documentPicked("/tmp/ZentuTV-4.2.1-lite.apk");
  QPointer<ZentuInstallOptions> weak(screen_);
  ASSERT_TRUE(stack_.Pop(false));
  QTest::qWait(10);
  ASSERT_TRUE(weak.isNull()) << "the popped screen is gone";
  // Under the sanitizers a completion that reached the deleted screen would fail here.
  core_.catalog_reads[0](ThreeEditions(), std::nullopt);
  core_.file_reads[0].second(std::nullopt, std::string(kNotOfficial));
  EXPECT_EQ(stack_.Depth(), 1);
}

}  // namespace
}  // namespace zentutv
