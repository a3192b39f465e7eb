// The TV settings page against the simulated TV's settings site, over real HTTP. The whole
// process runs in a private network namespace (see CMakeLists.txt): the site is at
// 192.168.77.2, and every other place the page links to is watched by a listener of ours.
#include "settings_link/tv_settings_screen.h"

#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/kit/alerts.h"
#include "app/shell/dark_palette.h"
#include "app/shell/plugin_folder.h"
#include "platform/keychain.h"
#include "settings_link/endpoint_store.h"
#include "tests/support/test_ca.h"

namespace {

const QString kKey = "abcd1234efgh5678";
const QString kLink = "http://192.168.77.2:8790/abcd1234efgh5678/";

// zentutv-tvsim serving the settings site, with its request log.
class SimulatedSite {
 public:
  explicit SimulatedSite(const QStringList& extra = {}) {
    std::ofstream(dir_.filePath("settings_key").toStdString()) << kKey.toStdString() << "\n";
    process_.setProgram(ZENTUTV_TVSIM);
    process_.setArguments(QStringList{"--listen", "127.0.0.1:0", "--state", dir_.path(),
                                      "--settings-listen", "192.168.77.2:8790"} +
                          extra);
    process_.start();
    QElapsedTimer clock;
    clock.start();
    while (!log_.contains("settings page on ") && clock.elapsed() < 10000) {
      process_.waitForReadyRead(200);
      log_ += QString::fromUtf8(process_.readAllStandardOutput());
    }
  }
  ~SimulatedSite() {
    process_.terminate();
    process_.waitForFinished(5000);
  }
  bool up() const { return log_.contains("settings page on " + kLink); }
  QString log() {
    log_ += QString::fromUtf8(process_.readAllStandardOutput());
    return log_;
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString log_;
};

// A port that must never be reached; counts the connections it sees.
class Watcher {
 public:
  Watcher(const char* address, quint16 port) {
    listening_ = server_.listen(QHostAddress(address), port);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] { ++connections_; });
  }
  bool listening() const { return listening_; }
  int connections() const { return connections_; }

 private:
  QTcpServer server_;
  bool listening_ = false;
  int connections_ = 0;
};

// zentutv-releasesim on the TV's https port (the site's port + 2), its certificate from a CA
// that nothing here trusts.
class UntrustedHttps {
 public:
  UntrustedHttps() {
    const std::filesystem::path folder = dir_.path().toStdString();
    const zentutv::TestCA ca(folder, "untrusted-ca");
    if (!ca.ok()) return;
    const auto [cert, key] = ca.Issue("tv-tls", {"IP:192.168.77.2"});
    if (cert.empty()) return;
    std::filesystem::create_directories(folder / "root");
    process_.setProgram(ZENTUTV_RELEASESIM);
    process_.setArguments({"--listen", "192.168.77.2:8792", "--root",
                           QString::fromStdString((folder / "root").string()), "--cert",
                           QString::fromStdString(cert.string()), "--key",
                           QString::fromStdString(key.string())});
    process_.start();
    started_ = process_.waitForStarted();
    QTest::qWait(500);
  }
  ~UntrustedHttps() {
    process_.terminate();
    process_.waitForFinished(5000);
  }
  bool up() const { return started_ && process_.state() == QProcess::Running; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  bool started_ = false;
};

// The distinct files mapped into process `pid`, or into this one.
QStringList MappedFiles(std::optional<qint64> pid = std::nullopt) {
  QFile maps(pid ? QString("/proc/%1/maps").arg(*pid) : QString("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return {};
  QStringList files;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype slash = line.indexOf('/');
    if (slash < 0) continue;
    const QString file = QString::fromUtf8(line.mid(slash));
    if (!files.contains(file)) files << file;
  }
  return files;
}

// The names of those of `files` that are OpenSSL's libraries.
QStringList OpenSSLAmong(const QStringList& files) {
  QStringList found;
  for (const QString& path : files) {
    const QString name = path.section('/', -1);
    if (name.startsWith("libssl.so.3") || name.startsWith("libcrypto.so.3")) found << name;
  }
  return found;
}

// A process whose own files stay in `home`: the remove entry reads the saved link from there.
QProcessEnvironment AssistantEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
  return environment;
}

bool WaitSettled(TVSettingsScreen& screen, int ms = 20000) {
  QSignalSpy spy(&screen, &TVSettingsScreen::settled);
  return spy.wait(ms);
}

// Clicks the element once the current document has finished loading, so the click lands in
// the page that holds it.
bool Click(TVSettingsScreen& screen, const QString& id) {
  if (!QTest::qWaitFor([&] { return !screen.web()->page()->isLoading(); }, 10000)) return false;
  screen.web()->page()->runJavaScript("document.getElementById('" + id + "').click();");
  return true;
}

QString Url(TVSettingsScreen& screen) {
  return screen.web()->page()->url().toString(QUrl::FullyEncoded);
}

// Runs the menu entry with this title as a tap would; false when the menu has none.
bool RunMenuEntry(TVSettingsScreen& screen, const QString& title) {
  for (const zentutv::MenuItem& item : screen.connectionMenu().menu) {
    if (item.title == title) {
      item.handler();
      return true;
    }
  }
  return false;
}

zentutv::AlertView* OpenAlert(TVSettingsScreen& screen) {
  return zentutv::PresentedAlert(&screen);
}

// The saved link in a real file keychain of the test's own.
struct Keys {
  QTemporaryDir dir;
  std::unique_ptr<zentutv::Keychain> keychain = zentutv::MakeFileKeychain(dir.path().toStdString());
  TVSettingsCore Core(QStringList* opened = nullptr, bool browser_works = true) {
    return TVSettingsCore{[this] { return zentutv::ZentuTVReadEndpointStatus(*keychain); },
                          [this] { return zentutv::ZentuTVForgetEndpoint(*keychain); },
                          [opened, browser_works](const std::string& url) {
                            if (opened != nullptr) opened->append(QString::fromStdString(url));
                            return browser_works;
                          }};
  }
};

}  // namespace

class TVSettingsScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void loadsAndFollowsSameSiteLinksInTheView();
  void refusesEveryOtherPlaceSilently();
  void aRedirectToTheBareKeyIsAnotherAddress_data();
  void aRedirectToTheBareKeyIsAnotherAddress();
  void errorStatusesChooseTheCard_data();
  void errorStatusesChooseTheCard();
  void noTVOrASlowTVShowsTheNetworkText();
  void aKilledRendererShowsThePausedText();
  void theRemoveEntryIsOnlyForTheSavedLink();
  void removingFollowsTheKeychain();
  void theBrowserGetsTheCurrentPage();
  void anUntrustedHttpsImageLoadsNoOpenSSL();
  void theRunningAssistantMapsNoOpenSSLForAnUntrustedHttpsImage();
  void theAssistantsScreenshotShowsTheLoadedPage();
  void thePagesFileChooserUploadsAPicture();
};

// The request lines of the site's log whose path is not under the link's key.
QStringList RequestsOutsideKey(const QString& log) {
  static const QRegularExpression request(QStringLiteral("GET (\\S+) \\d+"));
  QStringList outside;
  for (const QRegularExpressionMatch& match : request.globalMatch(log)) {
    if (!match.captured(1).startsWith(QStringLiteral("/abcd1234efgh5678/"))) {
      outside << match.captured(0);
    }
  }
  return outside;
}

void TVSettingsScreenTest::loadsAndFollowsSameSiteLinksInTheView() {
  SimulatedSite site;
  QVERIFY2(site.up(), qPrintable(site.log()));
  Keys keys;
  TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
  screen.show();
  QVERIFY(WaitSettled(screen));
  QVERIFY2(screen.errorCard()->isHidden(), qPrintable(screen.errorDetail()->text()));
  QVERIFY(screen.web()->isVisible());
  QVERIFY(screen.progress()->isHidden());
  QCOMPARE(Url(screen), kLink);
  QCOMPARE(screen.title(), QString("电视桌面设置"));
  // The page's missing image is the page's business: no card for it.
  QTRY_VERIFY(site.log().contains("GET /abcd1234efgh5678/missing.png 404"));
  QTRY_VERIFY(site.log().contains("GET /abcd1234efgh5678/pixel.png 200"));
  QVERIFY(screen.errorCard()->isHidden());

  QVERIFY(Click(screen, "same"));
  QTRY_COMPARE_WITH_TIMEOUT(Url(screen), kLink + "second", 10000);
  QVERIFY(Click(screen, "back"));
  QTRY_COMPARE_WITH_TIMEOUT(Url(screen), kLink, 10000);

  // target=_blank: no second window, the same view goes there.
  QTRY_VERIFY_WITH_TIMEOUT(!screen.web()->page()->isLoading(), 10000);
  QVERIFY(Click(screen, "blank"));
  QTRY_COMPARE_WITH_TIMEOUT(Url(screen), kLink + "second?via=blank", 10000);
  QVERIFY(screen.errorCard()->isHidden());
  // Nothing the engine starts by itself (a site icon, say) leaves the link's key.
  QTest::qWait(500);
  const QStringList outside = RequestsOutsideKey(site.log());
  QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
}

void TVSettingsScreenTest::refusesEveryOtherPlaceSilently() {
  SimulatedSite site;
  QVERIFY2(site.up(), qPrintable(site.log()));
  Watcher other_port("192.168.77.2", 8791), other_host("127.0.0.1", 8790),
      https("192.168.77.2", 8792);
  QVERIFY(other_port.listening() && other_host.listening() && https.listening());
  Keys keys;
  TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
  screen.show();
  QVERIFY(WaitSettled(screen));
  for (const char* id : {"other-port", "other-host", "https", "outside-key", "bare-key"}) {
    QVERIFY(Click(screen, id));
    QTest::qWait(1500);
    QCOMPARE(Url(screen), kLink);
    QVERIFY2(screen.errorCard()->isHidden(), id);
    QVERIFY2(screen.web()->isVisible(), id);
  }
  QCOMPARE(other_port.connections(), 0);
  QCOMPARE(other_host.connections(), 0);
  QCOMPARE(https.connections(), 0);
  QVERIFY2(!site.log().contains("/zzabcd1234efgh5678/"), qPrintable(site.log()));
  QVERIFY2(!site.log().contains("GET /abcd1234efgh5678 "), qPrintable(site.log()));
}

void TVSettingsScreenTest::aRedirectToTheBareKeyIsAnotherAddress_data() {
  QTest::addColumn<QString>("target");
  QTest::newRow("bare key") << "http://192.168.77.2:8790/abcd1234efgh5678";
  QTest::newRow("another port") << "http://192.168.77.2:8791/abcd1234efgh5678/";
}

void TVSettingsScreenTest::aRedirectToTheBareKeyIsAnotherAddress() {
  QFETCH(QString, target);
  SimulatedSite site({"--settings-redirect", target});
  QVERIFY2(site.up(), qPrintable(site.log()));
  Watcher other_port("192.168.77.2", 8791);
  Keys keys;
  TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
  screen.show();
  QVERIFY(WaitSettled(screen));
  QVERIFY(screen.errorCard()->isVisible());
  QVERIFY(screen.web()->isHidden());
  QCOMPARE(screen.errorDetail()->text(),
           QString("电视返回了其他地址，请核对当前链接或重新绑定电视。"));
  QTest::qWait(500);
  QVERIFY2(!site.log().contains("GET /abcd1234efgh5678 "), qPrintable(site.log()));
  QCOMPARE(other_port.connections(), 0);
}

void TVSettingsScreenTest::errorStatusesChooseTheCard_data() {
  QTest::addColumn<QString>("status");
  QTest::addColumn<QString>("text");
  const QString expired = "这条设置链接可能已经失效。请在电视上重新打开「手机扫码」，再更换链接。";
  const QString running = "电视暂时未能打开设置页。请保持 ZentuTV 在电视上运行，再试一次。";
  QTest::newRow("401") << "401" << expired;
  QTest::newRow("403") << "403" << expired;
  QTest::newRow("404") << "404" << expired;
  QTest::newRow("500") << "500" << running;
  QTest::newRow("503") << "503" << running;
}

void TVSettingsScreenTest::errorStatusesChooseTheCard() {
  QFETCH(QString, status);
  QFETCH(QString, text);
  SimulatedSite site({"--settings-status", status});
  QVERIFY2(site.up(), qPrintable(site.log()));
  Keys keys;
  TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
  screen.show();
  QVERIFY(WaitSettled(screen));
  QVERIFY(screen.errorCard()->isVisible());
  QVERIFY(screen.web()->isHidden());
  QCOMPARE(screen.errorDetail()->text(), text);

  // "重新打开" loads again: the card goes while loading, and comes back with the same answer.
  QAbstractButton* again = screen.errorCard()->findChild<QAbstractButton*>("reload");
  QVERIFY(again != nullptr);
  again->click();
  QVERIFY(screen.errorCard()->isHidden());
  QVERIFY(screen.progress()->isVisible());
  QVERIFY(WaitSettled(screen));
  QCOMPARE(screen.errorDetail()->text(), text);
  QCOMPARE(site.log().count("GET /abcd1234efgh5678/ " + status), 2);
}

void TVSettingsScreenTest::noTVOrASlowTVShowsTheNetworkText() {
  const QString network =
      "请检查电视上的 ZentuTV 是否已打开、两台设备是否在同一家庭网络，以及 iPhone "
      "是否已允许本地网络访问。";
  Keys keys;
  {
    // Nothing listens on the link's port.
    TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
    screen.show();
    QVERIFY(WaitSettled(screen));
    QVERIFY(screen.errorCard()->isVisible());
    QCOMPARE(screen.errorDetail()->text(), network);
  }
  SimulatedSite site({"--settings-delay", "16000"});
  QVERIFY2(site.up(), qPrintable(site.log()));
  TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
  screen.show();
  QElapsedTimer clock;
  clock.start();
  QVERIFY(WaitSettled(screen, 30000));
  QVERIFY2(clock.elapsed() >= 14000 && clock.elapsed() < 16000,
           qPrintable(QString::number(clock.elapsed())));
  QVERIFY(screen.errorCard()->isVisible());
  QCOMPARE(screen.errorDetail()->text(), network);
  // The late answer changes nothing.
  QTest::qWait(2500);
  QVERIFY(screen.errorCard()->isVisible());
  QVERIFY(screen.web()->isHidden());
}

void TVSettingsScreenTest::aKilledRendererShowsThePausedText() {
  SimulatedSite site;
  QVERIFY2(site.up(), qPrintable(site.log()));
  Keys keys;
  TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
  screen.show();
  QVERIFY(WaitSettled(screen));
  const qint64 renderer = screen.web()->page()->renderProcessPid();
  QVERIFY(renderer > 0);
  QCOMPARE(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
  QVERIFY(WaitSettled(screen));
  QVERIFY(screen.errorCard()->isVisible());
  QCOMPARE(screen.errorDetail()->text(), QString("电视设置页面已暂停。请重新打开。"));
  screen.errorCard()->findChild<QAbstractButton*>("reload")->click();
  QVERIFY(WaitSettled(screen));
  QVERIFY2(screen.errorCard()->isHidden(), qPrintable(screen.errorDetail()->text()));
}

void TVSettingsScreenTest::theRemoveEntryIsOnlyForTheSavedLink() {
  Keys keys;
  const std::string other = "http://192.168.77.2:8791/abcd1234efgh5678/";
  struct Case {
    std::optional<std::string> saved;
    bool entry;
  };
  for (const Case& c :
       {Case{kLink.toStdString(), true}, Case{other, false}, Case{std::nullopt, false}}) {
    zentutv::ZentuTVForgetEndpoint(*keys.keychain);
    if (c.saved) QVERIFY(zentutv::ZentuTVSaveEndpoint(*c.saved, *keys.keychain));
    TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
    QStringList texts, symbols;
    int destructive = 0;
    for (const zentutv::MenuItem& item : screen.connectionMenu().menu) {
      texts << item.title;
      symbols << item.symbol;
      destructive += item.destructive;
    }
    QStringList expected{"刷新电视设置", "更换设置链接", "在浏览器中打开"};
    QStringList expected_symbols{"arrow.clockwise", "link", "safari"};
    if (c.entry) {
      expected << "移除保存的链接";
      expected_symbols << "trash";
    }
    QCOMPARE(texts, expected);
    QCOMPARE(symbols, expected_symbols);
    QCOMPARE(destructive, c.entry ? 1 : 0);
    QCOMPARE(screen.connectionMenu().accessibleName, QString("电视连接"));
  }
}

void TVSettingsScreenTest::removingFollowsTheKeychain() {
  SimulatedSite site;
  QVERIFY2(site.up(), qPrintable(site.log()));
  Keys keys;
  QVERIFY(zentutv::ZentuTVSaveEndpoint(kLink.toStdString(), *keys.keychain));
  {
    int forgotten = 0;
    TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, [&] { ++forgotten; });
    screen.show();
    QVERIFY(WaitSettled(screen));
    // "取消" keeps everything.
    QVERIFY(RunMenuEntry(screen, "移除保存的链接"));
    zentutv::AlertView* ask = OpenAlert(screen);
    QVERIFY(ask != nullptr);
    QCOMPARE(ask->Title(), QString("移除保存的链接？"));
    QCOMPARE(ask->Message(), QString("这台 iPhone 会退出当前设置页，下次可以重新绑定电视。"));
    QCOMPARE(ask->ActionTitles(), QStringList({"移除", "取消"}));
    QVERIFY(ask->Press("取消"));
    QTRY_VERIFY(OpenAlert(screen) == nullptr);
    QCOMPARE(forgotten, 0);
    QCOMPARE(zentutv::ZentuTVReadEndpoint(*keys.keychain), kLink.toStdString());

    QVERIFY(RunMenuEntry(screen, "移除保存的链接"));
    QVERIFY(OpenAlert(screen)->Press("移除"));
    QTRY_COMPARE(forgotten, 1);
    QCOMPARE(zentutv::ZentuTVReadEndpointStatus(*keys.keychain).status,
             zentutv::KeychainStatus::kItemNotFound);
  }
  {
    // Replaced on another screen after this one opened: removing does nothing.
    const std::string other = "http://192.168.77.2:8791/abcd1234efgh5678/";
    QVERIFY(zentutv::ZentuTVSaveEndpoint(kLink.toStdString(), *keys.keychain));
    int forgotten = 0;
    TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, [&] { ++forgotten; });
    screen.show();
    QVERIFY(zentutv::ZentuTVSaveEndpoint(other, *keys.keychain));
    QVERIFY(RunMenuEntry(screen, "移除保存的链接"));
    QVERIFY(OpenAlert(screen)->Press("移除"));
    QTRY_VERIFY(OpenAlert(screen) == nullptr);
    QCOMPARE(forgotten, 0);
    QCOMPARE(zentutv::ZentuTVReadEndpoint(*keys.keychain), other);
    QVERIFY(screen.errorCard()->isHidden());
  }
  {
    // A keychain that turns unreadable after the delete cannot confirm it: the link stays
    // (as far as anyone can tell) and the refusal shows.
    QVERIFY(zentutv::ZentuTVSaveEndpoint(kLink.toStdString(), *keys.keychain));
    int reads = 0, forgotten = 0, deletes = 0;
    TVSettingsCore core = keys.Core();
    core.read_endpoint = [&]() -> zentutv::EndpointRead {
      if (++reads <= 2) return zentutv::ZentuTVReadEndpointStatus(*keys.keychain);
      return {zentutv::KeychainStatus::kFailure, std::nullopt};
    };
    core.forget_endpoint = [&] {
      ++deletes;
      return zentutv::KeychainStatus::kFailure;
    };
    TVSettingsScreen screen(kLink.toStdString(), core, {}, [&] { ++forgotten; });
    screen.show();
    QVERIFY(WaitSettled(screen));
    QVERIFY(RunMenuEntry(screen, "移除保存的链接"));
    QVERIFY(OpenAlert(screen)->Press("移除"));
    QTRY_COMPARE(deletes, 1);
    QCOMPARE(forgotten, 0);
    QVERIFY(screen.errorCard()->isVisible());
    QCOMPARE(screen.errorDetail()->text(), QString("暂时无法移除链接。请稍后再试。"));
    QCOMPARE(zentutv::ZentuTVReadEndpoint(*keys.keychain), kLink.toStdString());
  }
}

void TVSettingsScreenTest::theBrowserGetsTheCurrentPage() {
  SimulatedSite site;
  QVERIFY2(site.up(), qPrintable(site.log()));
  Keys keys;
  QStringList opened;
  {
    TVSettingsScreen screen(kLink.toStdString(), keys.Core(&opened), {}, {});
    screen.show();
    QVERIFY(WaitSettled(screen));
    QVERIFY(Click(screen, "same"));
    QTRY_COMPARE_WITH_TIMEOUT(Url(screen), kLink + "second", 10000);
    QVERIFY(RunMenuEntry(screen, "在浏览器中打开"));
    QCOMPARE(opened, QStringList{kLink + "second"});
    QVERIFY(OpenAlert(screen) == nullptr);
  }
  opened.clear();
  TVSettingsScreen screen(kLink.toStdString(), keys.Core(&opened, false), {}, {});
  screen.show();
  QVERIFY(WaitSettled(screen));
  QVERIFY(RunMenuEntry(screen, "在浏览器中打开"));
  QCOMPARE(opened, QStringList{kLink});
  zentutv::AlertView* alert = OpenAlert(screen);
  QVERIFY(alert != nullptr);
  QCOMPARE(alert->Title(), QString("暂时无法打开浏览器"));
  QCOMPARE(alert->Message(), QString("可以在助手中继续打开电视设置。"));
  QCOMPARE(alert->ActionTitles(), QStringList{"知道了"});
  // A second failure while the alert is up presents nothing more.
  QVERIFY(RunMenuEntry(screen, "在浏览器中打开"));
  QCOMPARE(screen.window()->findChildren<zentutv::AlertView*>().size(), 1);
}

void TVSettingsScreenTest::anUntrustedHttpsImageLoadsNoOpenSSL() {
  UntrustedHttps https;
  QVERIFY(https.up());
  SimulatedSite site;
  QVERIFY2(site.up(), qPrintable(site.log()));
  Keys keys;
  TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
  int certificate_errors = 0;
  QObject::connect(screen.web()->page(), &QWebEnginePage::certificateError,
                   [&](QWebEngineCertificateError error) {
                     ++certificate_errors;
                     error.rejectCertificate();
                   });
  screen.show();
  QVERIFY(WaitSettled(screen));
  QVERIFY(Click(screen, "tls"));
  QTRY_COMPARE_WITH_TIMEOUT(Url(screen), kLink + "tls", 10000);
  QTRY_VERIFY_WITH_TIMEOUT(!screen.web()->page()->isLoading(), 10000);
  // The engine met the untrusted certificate: the moment Qt's TLS backends are looked at.
  QTRY_VERIFY_WITH_TIMEOUT(certificate_errors > 0, 10000);
  QTest::qWait(1000);
  const QStringList files = MappedFiles();
  QVERIFY2(!files.filter("/tls/").isEmpty(), "no TLS backend mapped: nothing was checked");
  QCOMPARE(OpenSSLAmong(files), QStringList());
  QVERIFY(screen.errorCard()->isHidden());
}

// The same in the assistant as a user starts it: its own plugin folder is what keeps OpenSSL out.
// ZENTUTV_INSTALLED_ASSISTANT names an installed assistant to run instead, whose TLS backend must
// then come from the plugin folder installed beside it.
void TVSettingsScreenTest::theRunningAssistantMapsNoOpenSSLForAnUntrustedHttpsImage() {
  const QString installed = qEnvironmentVariable("ZENTUTV_INSTALLED_ASSISTANT");
  const QString program = installed.isEmpty() ? QStringLiteral(ZENTUTV_ASSISTANT) : installed;
  UntrustedHttps https;
  QVERIFY(https.up());
  // The assistant opens the key's page; the site sends it on to the page with the https image.
  SimulatedSite site({"--settings-redirect", kLink + "tls"});
  QVERIFY2(site.up(), qPrintable(site.log()));
  QTemporaryDir home;
  QProcess assistant;
  assistant.setProcessEnvironment(AssistantEnvironment(home));
  assistant.start(program, {"--screen", "settings", "--endpoint", kLink});
  QVERIFY(assistant.waitForStarted());
  const qint64 pid = assistant.processId();
  QTRY_VERIFY2_WITH_TIMEOUT(site.log().contains("GET /abcd1234efgh5678/tls 200"),
                            qPrintable(site.log()), 20000);
  // Meeting the certificate, the engine asks Qt for a TLS backend, whose plugin gets mapped.
  // OpenSSL seen at any look counts: loaded next to BoringSSL it may crash the process soon.
  QStringList files, openssl, backends;
  const auto look = [&] {
    files = MappedFiles(pid);
    for (const QString& name : OpenSSLAmong(files)) {
      if (!openssl.contains(name)) openssl << name;
    }
    backends = files.filter("/tls/");
    return !backends.isEmpty();
  };
  QVERIFY2(QTest::qWaitFor([&] { return look() || assistant.state() != QProcess::Running; }, 20000),
           "no TLS backend mapped in 20 s: the untrusted image was never met");
  QTest::qWait(1000);  // what the backend loads after its plugin
  look();
  QVERIFY2(openssl.isEmpty(), qPrintable("mapped: " + openssl.join(", ")));
  QVERIFY2(assistant.state() == QProcess::Running, assistant.readAllStandardError().constData());
  QVERIFY(!backends.isEmpty());
  if (!installed.isEmpty()) {
    const QString folder =
        QFileInfo(QFileInfo(installed).absolutePath() + "/../lib/zentutv/qt-plugins/tls")
            .canonicalFilePath();
    QVERIFY2(!folder.isEmpty() && backends.filter(folder + "/").size() == backends.size(),
             qPrintable("TLS backends: " + backends.join(", ")));
  }
  QVERIFY(!files.filter("libQt6WebEngineCore").isEmpty());
  assistant.terminate();
  QVERIFY(assistant.waitForFinished(10000));
}

void TVSettingsScreenTest::theAssistantsScreenshotShowsTheLoadedPage() {
  SimulatedSite site;
  QVERIFY2(site.up(), qPrintable(site.log()));
  QTemporaryDir home;
  const QString shot = home.filePath("settings.png");
  QProcess assistant;
  assistant.setProcessEnvironment(AssistantEnvironment(home));
  assistant.start(ZENTUTV_ASSISTANT,
                  {"--screen", "settings", "--endpoint", kLink, "--screenshot", shot});
  QVERIFY(assistant.waitForFinished(30000));
  QCOMPARE(assistant.exitCode(), 0);
  QTRY_VERIFY2(site.log().contains("GET /abcd1234efgh5678/ 200"), qPrintable(site.log()));
  const QImage image(shot);
  QVERIFY(!image.isNull());
  // Below the bar the page's white heading and links stand on the screen's dark background; a
  // shot taken before the page's first frame reached the view shows the background alone.
  int bright = 0;
  for (int y = 60; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) bright += image.pixelColor(x, y).lightness() > 200;
  }
  QVERIFY2(bright > 100, qPrintable(QString::number(bright)));
}

void TVSettingsScreenTest::thePagesFileChooserUploadsAPicture() {
  SimulatedSite site;
  QVERIFY2(site.up(), qPrintable(site.log()));
  Keys keys;
  TVSettingsScreen screen(kLink.toStdString(), keys.Core(), {}, {});
  screen.resize(390, 800);
  screen.show();
  QVERIFY(WaitSettled(screen));
  QTemporaryDir dir;
  const QString picture = dir.filePath("wallpaper.png");
  {
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'w'));
  }
  // Where the page drew its file input.
  QPoint input;
  bool located = false;
  screen.web()->page()->runJavaScript(
      "(function(){const r=document.getElementById('file').getBoundingClientRect();"
      "return [r.x+r.width/2, r.y+r.height/2];})()",
      [&](const QVariant& centre) {
        const QVariantList xy = centre.toList();
        if (xy.size() == 2) input = QPoint(xy[0].toInt(), xy[1].toInt());
        located = xy.size() == 2;
      });
  QTRY_VERIFY(located);
  // The chooser is a modal dialog: the user's answer comes from a timer while it runs, again
  // until the dialog has taken it and closed.
  bool seen = false, answered = false;
  int tries = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QFileDialog* chooser = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
        chooser = dialog;
      }
    }
    if (chooser == nullptr) {
      answered = seen;
      if (answered) answer.stop();
      return;
    }
    seen = true;
    auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
    if (name == nullptr || ++tries > 50) {  // never left open: the modal would hold the test
      QMetaObject::invokeMethod(chooser, "reject");
      return;
    }
    name->setText(picture);
    QTest::keyClick(name, Qt::Key_Return);
  });
  answer.start(100);
  QTest::mouseClick(screen.web()->focusProxy(), Qt::LeftButton, {}, input);
  QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
  screen.web()->page()->runJavaScript("document.getElementById('upload').submit();");
  QTRY_COMPARE_WITH_TIMEOUT(Url(screen), kLink + "wallpaper", 10000);
  QTRY_VERIFY2(site.log().contains("POST /abcd1234efgh5678/wallpaper 200"), qPrintable(site.log()));
  QString shown;
  screen.web()->page()->runJavaScript("document.getElementById('uploaded').textContent",
                                      [&](const QVariant& text) { shown = text.toString(); });
  QTRY_VERIFY(!shown.isEmpty());
  const int received = shown.section(' ', 1, 1).toInt();
  QVERIFY2(received > 5000, qPrintable(shown));  // the picture's bytes, in a multipart body
  QVERIFY(screen.errorCard()->isHidden());
}

int main(int argc, char** argv) {
  zentutv::UseOwnQtPlugins();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Chromium's sandbox cannot start as root, which the private network namespace needs.
  if (geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
  }
  QApplication app(argc, argv);
  zentutv::ForceDarkPalette();
  TVSettingsScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tv_settings_screen_test.moc"
