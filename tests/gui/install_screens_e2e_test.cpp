// The install screens driven as a user drives them, over the real core: a simulated TV at
// 192.168.77.2 and the release catalogs on zentutv-releasesim under a test CA. The whole test
// process runs in a private network namespace of its own (see CMakeLists.txt), whose loopback
// carries the TV's address, because the core's worker threads must share it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/kit/alerts.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/segmented_control.h"
#include "app/screens/desktop_options_screen.h"
#include "app/screens/document_picker.h"
#include "app/screens/install_options_screen.h"
#include "app/screens/progress_screen.h"
#include "install/apk_digest.h"
#include "install/catalog_merge.h"
#include "platform/network_setting.h"
#include "tests/gui/scripted_install_core.h"
#include "tests/install/release_site.h"
#include "tests/support/run_process.h"
#include "tests/tv/tv_in_lan.h"
#include "tv/desktop_action.h"
#include "tv/editions.h"
#include "tv/read_desktop_state.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int64_t kTVPort = 5555;
constexpr int kRunLimitMs = 120000;
constexpr char kLitePackage[] = "app.zentutv.launcher.lite";
constexpr char kFullPackage[] = "app.zentutv.launcher";
constexpr char kGitHubDownloads[] = "/Ostrel21/zentu-tv/releases/download/v4.2.1/";
constexpr char kNotOfficial[] =
    "此文件的 SHA-256 无法与已知正式版或当前官方清单匹配。请从官网或 GitHub 下载 ZentuTV 正式包。";

Bytes ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes StandIn(const std::string& name) {
  return ReadFile(fs::path(ZENTUTV_STANDINS_DIR) / name);
}

struct Published {
  std::string edition;  // catalog key
  Bytes bytes;
  int64_t version_code;
  int64_t minimum_sdk;
};

// Both catalogs list `packages` as release 4.2.1; the website and GitHub serve each file.
void Publish(ReleaseSite& site, const std::vector<Published>& packages) {
  json listed = json::object();
  for (const Published& p : packages) {
    const std::string file = "ZentuTV-4.2.1-" + p.edition + ".apk";
    listed[p.edition] = {{"sha256", *InstallAPKSHA256(p.bytes)},
                         {"versionCode", p.version_code},
                         {"minSdk", p.minimum_sdk},
                         {"github", "https://github.com" + std::string(kGitHubDownloads) + file}};
    site.Put("zentutv.app", "/updates/" + file, p.bytes);
    site.Put("github.com", std::string(kGitHubDownloads) + file, p.bytes);
  }
  const json catalog = {
      {"schema", 1}, {"distribution", "independent"}, {"version", "4.2.1"}, {"packages", listed}};
  site.Put("zentutv.app", "/updates/independent.json", catalog.dump());
  site.Put("raw.githubusercontent.com", "/Ostrel21/zentu-tv/main/website/updates/independent.json",
           catalog.dump());
}

std::vector<Published> ThreeStandIns() {
  return {{"standard", StandIn("ZentuTV-4.2.1-standard.apk"), 348, 21},
          {"guard", StandIn("ZentuTV-4.2.1-guard.apk"), 348, 21},
          {"lite", StandIn("ZentuTV-4.2.1-lite.apk"), 190, 14}};
}

class InstallScreensE2E : public ::testing::Test {
 protected:
  // One home for the whole run: the core's stores are made once per process.
  static void SetUpTestSuite() {
    static TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("ZENTUTV_KEYCHAIN", "files", 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no portal here: the picker opens Qt's dialog
  }

  void SetUp() override {
    if (!InPrivateNet()) GTEST_SKIP() << "run through ctest: needs the private network";
  }
  void TearDown() override {
    while (stack_.Pop(false)) {
    }
  }
  static bool InPrivateNet() {
    LanTV probe(5599);
    return probe.Start();
  }

  bool StartTV(const std::string& profile = "api34") {
    tv_.options.android.profile = profile;
    return tv_.Start();
  }
  bool StartSite(const std::vector<Published>& packages) {
    Publish(site_, packages);
    if (!site_.Start()) return false;
    InstallNetworkSetting(site_.Setting());
    return true;
  }

  // The TV's state as the desktop options screen reads it.
  std::optional<ZentuTVDesktopState> ReadState() {
    bool done = false;
    std::optional<ZentuTVDesktopState> read;
    ZentuTVReadDesktopState(
        kTVHost, kTVPort, [](const std::string&) {},
        [&](std::optional<ZentuTVDesktopState> state, std::optional<std::string> message) {
          read = std::move(state);
          EXPECT_TRUE(read) << message.value_or("");
          done = true;
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kRunLimitMs));
    return read;
  }

  // The options screen above a root, shown, once the catalogs answered.
  ZentuInstallOptions* ShowOptions(TVServices services = SystemTVServices()) {
    std::optional<ZentuTVDesktopState> state = ReadState();
    if (!state) return nullptr;
    stack_.Push(new ZentuScreen(), false);
    auto* options =
        new ZentuInstallOptions(kTVHost, kTVPort, std::move(*state), std::move(services));
    bool settled = false;
    QObject::connect(options, &ZentuInstallOptions::settled, [&settled] { settled = true; });
    stack_.Push(options, false);
    stack_.resize(390, 844);
    stack_.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return settled; }, kRunLimitMs)) << "the catalogs answered";
    QObject::disconnect(options, &ZentuInstallOptions::settled, nullptr, nullptr);
    return options;
  }

  // Chooses `choice` online (or nothing: local), `plan`, confirms, and waits for the run.
  ZentuProgress* Install(ZentuInstallOptions* options, const char* choice, int plan) {
    if (choice != nullptr) {
      QAbstractButton* button = ShownButton(options->choices(), choice);
      EXPECT_NE(button, nullptr) << choice;
      if (button == nullptr) return nullptr;
      QTest::mouseClick(button, Qt::LeftButton);
      QTest::qWait(10);
    }
    options->planSwitch()->Select(plan);
    EXPECT_TRUE(options->installButton()->isEnabled());
    QTest::mouseClick(options->installButton(), Qt::LeftButton);
    AlertView* alert = PresentedAlert(options);
    EXPECT_NE(alert, nullptr);
    if (alert == nullptr) return nullptr;
    alert->Press(QStringLiteral("开始安装"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ZentuProgress*>(stack_.Top()); }, 2000));
    auto* progress = qobject_cast<ZentuProgress*>(stack_.Top());
    if (progress != nullptr) WaitUntilFinished(progress);
    return progress;
  }
  static void WaitUntilFinished(ZentuProgress* progress) {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return progress->doneButton()->isVisibleTo(progress); }, kRunLimitMs))
        << progress->detail()->text().toStdString();
  }

  // The file the user picks through the picker function: Qt's own dialog, answered as a user
  // would answer it.
  static bool PickInDialog(const fs::path& file) {
    QFileDialog* dialog = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
          for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(widget); d && d->isVisible()) dialog = d;
          }
          return dialog != nullptr;
        },
        5000);
    if (!opened) return false;
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile) << "one file";
    EXPECT_TRUE(dialog->nameFilters().join(';').contains(QStringLiteral("(*)")))
        << "every file may be picked";
    dialog->selectFile(QString::fromStdString(file.string()));
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
  }

  int64_t CodeOnTV(const std::string& package) const { return CodeOn(tv_, package); }
  static int64_t CodeOn(const LanTV& tv, const std::string& package) {
    const json dump = Dump(tv);
    if (!dump.contains("packages")) return 0;
    for (const json& entry : dump["packages"]) {
      if (entry.value("name", "") == package) return entry.value("version_code", int64_t{0});
    }
    return 0;
  }
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> names;
    const json dump = Dump(tv_);
    if (!dump.contains("files")) return names;
    for (const auto& [path, content] : dump["files"].items()) {
      if (path.starts_with("/data/local/tmp/")) names.push_back(path);
    }
    return names;
  }
  static json Dump(const LanTV& tv) {
    return json::parse(tv.simulator.device().tv().DumpJSON(), nullptr, false);
  }

  // The lite 4.2.1 stand-in padded to exactly `size` bytes: its own digest, the same manifest.
  fs::path PaddedLite(size_t size) const {
    const fs::path file = scratch_.path() / ("lite-" + std::to_string(size) + ".apk");
    const auto make = [&](size_t filler) {
      return RunProcess({TVSIM_MAKE_APK, "--manifest",
                         (fs::path(ZENTUTV_SOURCE_DIR) / "data/standins/ZentuTV-4.2.1-lite.standin")
                             .string(),
                         "--filler", std::to_string(filler), "-o", file.string()},
                        {}, scratch_.path())
          .exit_status;
    };
    EXPECT_EQ(make(size - 8192), 0);
    EXPECT_EQ(make(size - 8192 + size - fs::file_size(file)), 0);
    EXPECT_EQ(fs::file_size(file), size);
    return file;
  }

  TempDir scratch_;
  LanTV tv_;
  ReleaseSite site_;
  NavigationStack stack_;
};

// The whole road from the TV's desktop options screen and back to it.
TEST_F(InstallScreensE2E, LiteFromTheLiveCatalogOntoAnEmptyTV) {
  ASSERT_TRUE(StartTV()) << tv_.error;
  ASSERT_TRUE(StartSite(ThreeStandIns()));
  stack_.Push(new ZentuScreen(), false);
  stack_.resize(390, 844);
  stack_.show();
  ZentuDesktopOptions* desktop =
      PushDesktopOptions(stack_, SystemTVServices(), kTVHost, kTVPort, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->installButton()->isEnabled(); }, kRunLimitMs))
      << desktop->status()->text().toStdString();
  EXPECT_EQ(desktop->installed()->text().toStdString(), "尚未安装 ZentuTV");

  QTest::mouseClick(desktop->installButton(), Qt::LeftButton);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return qobject_cast<ZentuInstallOptions*>(stack_.Top()); }, 5000))
      << "安装 ZentuTV opens the install options";
  auto* options = qobject_cast<ZentuInstallOptions*>(stack_.Top());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ShownButton(options->choices(), "轻量版"); }, kRunLimitMs))
      << options->statusNote()->text().toStdString();
  EXPECT_EQ(options->statusNote()->text().toStdString(), "选择适合电视的版本。");
  EXPECT_TRUE(ShownLabel(options, "最新正式版 4.2.1"));

  ZentuProgress* progress = Install(options, "轻量版", 0);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->heading()->text().toStdString(), "安装完成");
  EXPECT_EQ(progress->detail()->text().toStdString(),
            "ZentuTV 4.2.1 已安装到电视，已核实版本和文件。");
  EXPECT_FALSE(progress->retryButton()->isVisibleTo(progress));
  EXPECT_EQ(CodeOnTV(kLitePackage), 190) << "the TV lists the published version code";
  EXPECT_TRUE(TemporaryFiles().empty());

  QTest::mouseClick(progress->doneButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stack_.Top() == desktop; }, 5000))
      << "返回设备页 pops to the TV's desktop options screen";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return desktop->installed()->text().toStdString() == "已安装 · 轻量版 4.2.1"; },
      kRunLimitMs))
      << "after the automatic re-read: " << desktop->installed()->text().toStdString();
}

TEST_F(InstallScreensE2E, TheBarShowsEachUploadStepInOrder) {
  ASSERT_TRUE(StartTV()) << tv_.error;
  // Ten upload chunks: the upload reports 20, 40, 60, 80 and 100 percent.
  const Bytes big = ReadFile(PaddedLite(10 * 32768));
  ASSERT_TRUE(StartSite({{"lite", big, 190, 14}}));
  // The real core, with each progress text's effect on the screen noted as it lands.
  std::vector<std::pair<std::string, double>> shown;
  TVServices services = SystemTVServices();
  ZentuProgress* watched = nullptr;
  services.installCatalogPackage =
      [&shown, &watched, this](const std::string& host, int64_t port, ZentuTVInstallPackage package,
                               bool allow, Progress progress, InstallCompletion completion) {
        watched = qobject_cast<ZentuProgress*>(stack_.Top());
        ZentuTVInstallCatalogPackage(
            host, port, std::move(package), allow,
            [&shown, &watched, progress](const std::string& text) {
              progress(text);
              if (watched && text.find('%') != std::string::npos) {
                shown.emplace_back(watched->detail()->text().toStdString(), watched->barTarget());
              }
            },
            std::move(completion));
      };
  ZentuInstallOptions* options = ShowOptions(std::move(services));
  ASSERT_NE(options, nullptr);
  ZentuProgress* progress = Install(options, "轻量版", 0);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->heading()->text().toStdString(), "安装完成");
  const std::vector<std::pair<std::string, double>> expected = {
      {"正在把 APK 传到电视 · 20%", 0.2},
      {"正在把 APK 传到电视 · 40%", 0.4},
      {"正在把 APK 传到电视 · 60%", 0.6},
      {"正在把 APK 传到电视 · 80%", 0.8},
      {"正在把 APK 传到电视 · 100%", 1.0}};
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return progress->bar()->value() == progress->bar()->maximum(); }, 5000))
      << "the bar ends full, animated; it is at " << progress->bar()->value();
  EXPECT_EQ(CodeOnTV(kLitePackage), 190);
}

TEST_F(InstallScreensE2E, APickedOrDroppedOfficialFileInstallsAndAnotherNeverReachesTheTV) {
  ASSERT_TRUE(StartTV()) << tv_.error;
  ASSERT_TRUE(StartSite(ThreeStandIns()));
  // A file nobody published: the lite manifest with other bytes.
  const fs::path other = PaddedLite(70000);
  const fs::path official = fs::path(ZENTUTV_STANDINS_DIR) / "ZentuTV-4.2.1-lite.apk";
  ZentuInstallOptions* options = ShowOptions();
  ASSERT_NE(options, nullptr);
  options->sourceSwitch()->Select(1);

  bool settled = false;
  QObject::connect(options, &ZentuInstallOptions::settled, [&settled] { settled = true; });
  QTest::mouseClick(ShownButton(options, "选择本地 APK"), Qt::LeftButton);
  ASSERT_TRUE(PickInDialog(other)) << "the picker opened Qt's dialog";
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, kRunLimitMs));
  EXPECT_EQ(options->statusNote()->text().toStdString(), kNotOfficial);
  EXPECT_EQ(TextColorOf(options->statusNote()), Hex(palette::kCaution));
  EXPECT_FALSE(options->installButton()->isEnabled());
  QTest::mouseClick(options->installButton(), Qt::LeftButton);
  EXPECT_EQ(PresentedAlert(options), nullptr) << "a disabled button asks nothing";
  EXPECT_EQ(tv_.ReceivedAnywhere(kCommandCNXN), 1u)
      << "only the state read reached the TV; the unofficial file never did";

  settled = false;
  QTest::mouseClick(ShownButton(options, "选择本地 APK"), Qt::LeftButton);
  ASSERT_TRUE(PickInDialog(official));
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, kRunLimitMs));
  EXPECT_EQ(options->statusNote()->text().toStdString(), "已核对本地文件的官方 SHA-256。");
  EXPECT_TRUE(ShownLabel(options, "轻量版 4.2.1"));
  ZentuProgress* progress = Install(options, nullptr, 0);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->heading()->text().toStdString(), "安装完成");
  EXPECT_EQ(CodeOnTV(kLitePackage), 190);
  EXPECT_TRUE(TemporaryFiles().empty());
  const std::vector<std::string> requests = site_.Requests();
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const std::string& r) { return r.ends_with(".apk"); }),
            0)
      << "a picked file is installed from its own bytes, nothing downloaded";

  // The same file dropped onto a fresh options screen, onto a fresh TV.
  while (stack_.Pop(false)) {
  }
  tv_.simulator.Stop();
  LanTV second;
  second.options.android.profile = "api34";
  ASSERT_TRUE(second.Start()) << second.error;
  options = ShowOptions();
  ASSERT_NE(options, nullptr);
  settled = false;
  QObject::connect(options, &ZentuInstallOptions::settled, [&settled] { settled = true; });
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(official.string()))});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(options, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(options, &drop);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, kRunLimitMs));
  progress = Install(options, nullptr, 0);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->heading()->text().toStdString(), "安装完成");
  EXPECT_EQ(CodeOn(second, kLitePackage), 190) << "the dropped file is installed";
}

TEST_F(InstallScreensE2E, FollowUpsSetTheHomeOrSwitchTheGuardOn) {
  struct Case {
    const char* choice;
    int plan;
  };
  for (const Case& c : {Case{"标准版", 1}, Case{"标准版", 2}}) {
    LanTV tv;
    tv.options.android.profile = "api34";
    ASSERT_TRUE(tv.Start()) << tv.error;
    ReleaseSite site;
    Publish(site, ThreeStandIns());
    ASSERT_TRUE(site.Start());
    InstallNetworkSetting(site.Setting());
    ZentuInstallOptions* options = ShowOptions();
    ASSERT_NE(options, nullptr);
    ZentuProgress* progress = Install(options, c.choice, c.plan);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->heading()->text().toStdString(), "安装完成") << c.plan;
    const std::string detail = progress->detail()->text().toStdString();
    const std::string installed = "ZentuTV 4.2.1 已安装到电视，已核实版本和文件。";
    ASSERT_TRUE(detail.starts_with(installed)) << detail;
    const json dump = Dump(tv);
    if (c.plan == 1) {
      EXPECT_EQ(detail, installed + "\n\n" + kActionHomeVerified);
      EXPECT_EQ(dump["preferred_home"].value("0", ""), kStandardHomeComponent);
    } else {
      std::vector<std::string> lines;
      std::stringstream in(detail);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      ASSERT_GE(lines.size(), 9u) << detail;
      const char* titles[] = {"无障碍服务", "通知使用权", "在其他应用上层显示", "使用情况访问",
                              "后台运行",   "厂商自启动", "守护恢复检查"};
      for (size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(lines[i + 1].starts_with(std::string(titles[i]) + " · ")) << lines[i + 1];
      }
      EXPECT_EQ(lines[1], "无障碍服务 · 已开启");
      EXPECT_EQ(lines.back(), "需要电视确认的项目可返回「桌面守护」继续设置。");
      const json::json_pointer services("/secure_settings/0/enabled_accessibility_services");
      ASSERT_TRUE(dump.contains(services)) << dump.dump();
      EXPECT_NE(dump.at(services).get<std::string>().find(kStandardGuardService), std::string::npos)
          << "the guard's accessibility service is on";
    }
    while (stack_.Pop(false)) {
    }
  }
}

TEST_F(InstallScreensE2E, ARefusedInstallCanBeRetriedOnceTheTVTakesIt) {
  tv_.options.android.installer.verification_fails = true;
  ASSERT_TRUE(StartTV()) << tv_.error;
  ASSERT_TRUE(StartSite(ThreeStandIns()));
  ZentuInstallOptions* options = ShowOptions();
  ASSERT_NE(options, nullptr);
  ZentuProgress* progress = Install(options, "轻量版", 0);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->heading()->text().toStdString(), "安装未完成");
  EXPECT_EQ(TextColorOf(progress->heading()), Hex(palette::kCaution));
  EXPECT_FALSE(progress->detail()->text().isEmpty());
  EXPECT_NE(progress->detail()->text().toStdString(), "正在核对安装包。") << "the pipeline's text";
  EXPECT_TRUE(progress->retryButton()->isVisibleTo(progress));
  EXPECT_TRUE(progress->doneButton()->isVisibleTo(progress));
  EXPECT_EQ(CodeOnTV(kLitePackage), 0);
  EXPECT_TRUE(TemporaryFiles().empty()) << "nothing left after the refusal";
  const std::vector<std::string> first_requests = site_.Requests();
  const std::ptrdiff_t downloads_before =
      std::count_if(first_requests.begin(), first_requests.end(),
                    [](const std::string& r) { return r.ends_with(".apk"); });

  std::string error;
  ASSERT_TRUE(tv_.simulator.device().tv().SetInstallerAnswers({}, &error)) << error;
  QTest::mouseClick(progress->retryButton(), Qt::LeftButton);
  EXPECT_FALSE(progress->doneButton()->isVisibleTo(progress)) << "running again";
  WaitUntilFinished(progress);
  EXPECT_EQ(progress->heading()->text().toStdString(), "安装完成");
  EXPECT_FALSE(progress->retryButton()->isVisibleTo(progress));
  EXPECT_EQ(CodeOnTV(kLitePackage), 190);
  EXPECT_TRUE(TemporaryFiles().empty());
  const std::vector<std::string> requests = site_.Requests();
  EXPECT_GT(std::count_if(requests.begin(), requests.end(),
                          [](const std::string& r) { return r.ends_with(".apk"); }),
            downloads_before)
      << "the retry downloads the package again";
}

TEST_F(InstallScreensE2E, UnreachableCatalogsLeaveTheListEmptyAndLocalFilesStillWork) {
  ASSERT_TRUE(StartTV()) << tv_.error;
  // The hosts lead to a port nobody listens on.
  NetworkSetting setting = site_.Setting();
  InstallNetworkSetting(setting);
  ZentuInstallOptions* options = ShowOptions();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(TextColorOf(options->statusNote()), Hex(palette::kCaution));
  EXPECT_EQ(options->statusNote()->text().toStdString(), kCatalogUnavailable)
      << "the catalog reader's message";
  EXPECT_EQ(ShownButton(options->choices(), "轻量版"), nullptr) << "the online list stays empty";
  EXPECT_FALSE(options->installButton()->isEnabled());

  options->sourceSwitch()->Select(1);
  bool settled = false;
  QObject::connect(options, &ZentuInstallOptions::settled, [&settled] { settled = true; });
  QTest::mouseClick(ShownButton(options, "选择本地 APK"), Qt::LeftButton);
  ASSERT_TRUE(PickInDialog(fs::path(ZENTUTV_STANDINS_DIR) / "ZentuTV-4.2.1-lite.apk"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, kRunLimitMs));
  EXPECT_EQ(options->statusNote()->text().toStdString(), "已核对本地文件的官方 SHA-256。")
      << "a published digest needs no catalog";
  ZentuProgress* progress = Install(options, nullptr, 0);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->heading()->text().toStdString(), "安装完成");
  EXPECT_EQ(CodeOnTV(kLitePackage), 190);
}

}  // namespace
}  // namespace zentutv
