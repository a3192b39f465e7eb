// zentutv-assistant: the whole assistant in one window (its three tabs), or with --screen one
// screen of it; with --screenshot or --print-texts it renders offscreen once the screen has
// settled, reports, and exits. The window of the whole assistant is one per desktop session.

#include <QApplication>
#include <QCommandLineParser>
#include <QMetaMethod>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include "app/kit/navigation_stack.h"
#include "app/kit/text_style.h"
#include "app/shell/application_id.h"
#include "app/shell/dark_palette.h"
#include "app/shell/desktop_window.h"
#include "app/shell/plugin_folder.h"
#include "app/shell/qt_main_queue.h"
#include "app/shell/screen_registry.h"
#include "app/shell/shell_tabs.h"
#include "app/shell/visible_texts.h"
#include "app/shell/zentu_app_delegate.h"
#include "app/shell/zentu_tab_bar_controller.h"
#include "app/update/running_version.h"
#include "install/install_package.h"
#include "platform/network_setting.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr int kExitUsage = 2;
constexpr char kShellScreen[] = "shell";
// A screen without a settled() signal is ready once its first layout and timers have run.
constexpr int kQuietSettleMilliseconds = 300;
constexpr int kSettleLimitMilliseconds = 20000;

struct Options {
  QString screen;
  QSize size = DesktopWindow::kDefaultSize;
  QString screenshot;
  bool print_texts = false;
  std::optional<TextSizeCategory> text_size;
  ScreenOptions screen_options;
};

// A run that only reports (a picture, the texts, the help, the version) needs no display: it
// runs offscreen, so it works where none is, as in a build or a package check.
bool WantsOffscreen(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--screenshot") || argument == "--print-texts" ||
        argument == "--help" || argument == "-h" || argument == "--version") {
      return true;
    }
  }
  return false;
}

QString ScreenNames() {
  QStringList names;
  for (const ScreenEntry& entry : ScreenRegistry()) names << QLatin1String(entry.name);
  return names.join(QLatin1Char('|'));
}

// "HOST:PORT" with a port of 1 to 65535.
std::optional<std::pair<std::string, int64_t>> ParseTV(const QString& text) {
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  if (colon <= 0) return std::nullopt;
  bool ok = false;
  const int port = text.mid(colon + 1).toInt(&ok);
  if (!ok || port < 1 || port > 65535) return std::nullopt;
  return std::pair(text.left(colon).toStdString(), static_cast<int64_t>(port));
}

std::optional<int64_t> ParseEdition(const QString& key) {
  for (const InstallEdition& edition : InstallEditions()) {
    if (key.toStdString() == edition.catalogKey) return edition.edition;
  }
  return std::nullopt;
}

// The install screens' options: the TV, and for the progress screen its package and plan.
std::optional<QString> ParseInstallOptions(const QCommandLineParser& parser, const QString& screen,
                                           ScreenOptions& out) {
  const std::optional<std::pair<std::string, int64_t>> tv =
      ParseTV(parser.value(QStringLiteral("tv")));
  if (!tv) return QStringLiteral("--screen %1 needs --tv HOST:PORT").arg(screen);
  out.host = tv->first;
  out.port = tv->second;
  out.apk = parser.value(QStringLiteral("apk")).toStdString();
  if (screen != QLatin1String("progress")) return std::nullopt;
  const bool edition_set = parser.isSet(QStringLiteral("edition"));
  if (edition_set == !out.apk.empty()) {
    return QStringLiteral("--screen progress needs one of --edition E or --apk FILE");
  }
  if (edition_set) {
    out.edition = ParseEdition(parser.value(QStringLiteral("edition")));
    if (!out.edition) return QStringLiteral("--edition needs standard, guard or lite");
  }
  if (parser.isSet(QStringLiteral("plan"))) {
    bool ok = false;
    out.plan = parser.value(QStringLiteral("plan")).toInt(&ok);
    if (!ok || out.plan < 0 || out.plan > 2) return QStringLiteral("--plan needs 0, 1 or 2");
  }
  return std::nullopt;
}

// The screens of one TV's desktop: desktop options, guard details, restore.
bool IsDesktopScreen(const QString& screen) {
  return screen == QLatin1String("desktop") || screen == QLatin1String("guard") ||
         screen == QLatin1String("restore");
}

// Their options: the TV, and the edition guard and restore act on (default: the first
// installed), standard-or-guard included as the TV may report it.
std::optional<QString> ParseDesktopOptions(const QCommandLineParser& parser, const QString& screen,
                                           ScreenOptions& out) {
  // --sample leaves the host empty: the registry then shows the sample TV's fullest state.
  if (parser.isSet(QStringLiteral("sample"))) return std::nullopt;
  const std::optional<std::pair<std::string, int64_t>> tv =
      ParseTV(parser.value(QStringLiteral("tv")));
  if (!tv) return QStringLiteral("--screen %1 needs --tv HOST:PORT or --sample").arg(screen);
  out.host = tv->first;
  out.port = tv->second;
  if (!parser.isSet(QStringLiteral("edition"))) return std::nullopt;
  const QString key = parser.value(QStringLiteral("edition"));
  out.edition = key == QLatin1String("standard-or-guard")
                    ? std::optional<int64_t>(ZentuTVEditionStandardOrGuard)
                    : ParseEdition(key);
  if (!out.edition)
    return QStringLiteral("--edition needs standard, guard, lite or standard-or-guard");
  return std::nullopt;
}

// --resolve and --cacert, falling back to ZENTUTV_RESOLVE and ZENTUTV_CACERT; installed for
// every download the screens start.
std::optional<QString> InstallNetworkOptions(const QCommandLineParser& parser) {
  std::vector<std::string> resolve;
  for (const QString& entry : parser.values(QStringLiteral("resolve"))) {
    resolve.push_back(entry.toStdString());
  }
  std::optional<std::string> cacert;
  if (parser.isSet(QStringLiteral("cacert"))) {
    cacert = parser.value(QStringLiteral("cacert")).toStdString();
  }
  NetworkSettingResult result = MakeNetworkSetting(resolve, cacert);
  if (!result.setting) return QString::fromStdString(result.message);
  InstallNetworkSetting(std::move(*result.setting));
  return std::nullopt;
}

std::optional<QSize> ParseSize(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('x'));
  if (parts.size() != 2) return std::nullopt;
  bool width_ok = false;
  bool height_ok = false;
  const int width = parts[0].toInt(&width_ok);
  const int height = parts[1].toInt(&height_ok);
  if (!width_ok || !height_ok || width < 100 || height < 100 || width > 8000 || height > 8000) {
    return std::nullopt;
  }
  return QSize(width, height);
}

// --pair-host, --pair-port, --connect-port: the address form made for a TV's pairing service.
std::optional<QString> ParsePairOptions(const QCommandLineParser& parser, const QString& screen,
                                        ScreenOptions& out) {
  const QString host = QStringLiteral("pair-host");
  if (!parser.isSet(host)) {
    if (parser.isSet(QStringLiteral("pair-port")) || parser.isSet(QStringLiteral("connect-port"))) {
      return QStringLiteral("--pair-port and --connect-port need --pair-host");
    }
    return std::nullopt;
  }
  if (screen != QLatin1String("address"))
    return QStringLiteral("--pair-host is for --screen address");
  out.pair_host = parser.value(host);
  for (const auto& [name, target] :
       {std::pair{QStringLiteral("pair-port"), &out.pair_port},
        std::pair{QStringLiteral("connect-port"), &out.connect_port}}) {
    if (!parser.isSet(name)) continue;
    bool ok = false;
    const int port = parser.value(name).toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
      return QStringLiteral("--%1 needs a port from 1 to 65535").arg(name);
    }
    *target = port;
  }
  return std::nullopt;
}

// The options, or nullopt after printing why they are wrong (or the help, with `help` set).
std::optional<Options> ParseOptions(const QStringList& arguments, bool& help) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("ZentuTV 手机助手"));
  const QCommandLineOption help_option({QStringLiteral("h"), QStringLiteral("help")},
                                       QStringLiteral("Show this help."));
  const QCommandLineOption screen(
      {QStringLiteral("screen")},
      QStringLiteral("The screen to show: %1 (default: shell, the whole assistant).")
          .arg(ScreenNames()),
      QStringLiteral("NAME"));
  const QCommandLineOption tab({QStringLiteral("tab")},
                               QStringLiteral("The shell's tab on top: install, manage or help."),
                               QStringLiteral("TAB"));
  const QCommandLineOption size({QStringLiteral("size")},
                                QStringLiteral("Window size in points (default 390x844)."),
                                QStringLiteral("WxH"));
  const QCommandLineOption screenshot({QStringLiteral("screenshot")},
                                      QStringLiteral("Render to a PNG once settled, then exit."),
                                      QStringLiteral("FILE.png"));
  const QCommandLineOption texts({QStringLiteral("print-texts")},
                                 QStringLiteral("Print the visible texts, then exit."));
  const QCommandLineOption text_size(
      {QStringLiteral("text-size")},
      QStringLiteral("Text size: xs, s, m, standard, xl, xxl, xxxl, ax1 ... ax5."),
      QStringLiteral("SIZE"));
  const QCommandLineOption endpoint({QStringLiteral("endpoint")},
                                    QStringLiteral("The settings link for the settings screen."),
                                    QStringLiteral("LINK"));
  const QCommandLineOption sample(
      {QStringLiteral("sample")},
      QStringLiteral("home, address, update, desktop, guard, restore: over a sample core (two TVs "
                     "nearby, a recent TV, a pairing that succeeds, a newer build; a TV with two "
                     "editions and all seven guard results) instead of the real one."));
  const QCommandLineOption pair_host(
      {QStringLiteral("pair-host")},
      QStringLiteral("The address form for a TV's pairing service at this address."),
      QStringLiteral("ADDRESS"));
  const QCommandLineOption pair_port({QStringLiteral("pair-port")},
                                     QStringLiteral("Its pairing port (with --pair-host)."),
                                     QStringLiteral("PORT"));
  const QCommandLineOption connect_port(
      {QStringLiteral("connect-port")},
      QStringLiteral("Its wireless connect port, if known (with --pair-host)."),
      QStringLiteral("PORT"));
  const QCommandLineOption version({QStringLiteral("version")},
                                   QStringLiteral("Print the version."));
  const QCommandLineOption tv({QStringLiteral("tv")},
                              QStringLiteral("The TV of the desktop, guard, restore and install "
                                             "screens."),
                              QStringLiteral("HOST:PORT"));
  const QCommandLineOption edition({QStringLiteral("edition")},
                                   QStringLiteral("progress: install the newest release of "
                                                  "standard, guard or lite; guard, restore: act "
                                                  "on it (default: the TV's first installed)."),
                                   QStringLiteral("E"));
  const QCommandLineOption apk({QStringLiteral("apk")},
                               QStringLiteral("progress: install this APK file; install-options: "
                                              "pick it at once."),
                               QStringLiteral("FILE"));
  const QCommandLineOption plan({QStringLiteral("plan")},
                                QStringLiteral("progress: afterwards 0 nothing, 1 set as home, 2 "
                                               "switch the guard on (default 0)."),
                                QStringLiteral("N"));
  const QCommandLineOption resolve({QStringLiteral("resolve")},
                                   QStringLiteral("Connect to ADDR:PORT for HOST (repeatable)."),
                                   QStringLiteral("HOST=ADDR:PORT"));
  const QCommandLineOption cacert({QStringLiteral("cacert")},
                                  QStringLiteral("Trust this CA as well, for downloads."),
                                  QStringLiteral("FILE"));
  parser.addOptions({help_option, screen, tab, size, screenshot, texts, text_size, endpoint, tv,
                     edition, apk, plan, resolve, cacert, pair_host, pair_port, connect_port,
                     sample, version});
  const auto usage = [&](const QString& message) -> std::optional<Options> {
    std::fprintf(stderr, "zentutv-assistant: %s\n%s", qPrintable(message),
                 qPrintable(parser.helpText()));
    return std::nullopt;
  };
  if (!parser.parse(arguments)) return usage(parser.errorText());
  if (parser.isSet(help_option)) {
    help = true;
    std::fputs(qPrintable(parser.helpText()), stdout);
    return std::nullopt;
  }
  if (parser.isSet(version)) {
    help = true;
    std::printf("zentutv-assistant %s\n", RunningAssistantVersion().data());
    return std::nullopt;
  }
  Options options;
  options.screen = parser.isSet(screen) ? parser.value(screen) : QString::fromLatin1(kShellScreen);
  if (FindScreen(options.screen) == nullptr) {
    return usage(QStringLiteral("--screen needs one of %1").arg(ScreenNames()));
  }
  if (parser.isSet(tab)) {
    const std::optional<int> index = ShellTabNamed(parser.value(tab).toStdString());
    if (options.screen != QLatin1String(kShellScreen) || !index) {
      return usage(QStringLiteral("--tab needs the shell and one of install, manage, help"));
    }
    options.screen_options.tab = *index;
  }
  if (parser.isSet(size)) {
    const std::optional<QSize> parsed = ParseSize(parser.value(size));
    if (!parsed) return usage(QStringLiteral("--size needs WIDTHxHEIGHT, e.g. 390x844"));
    options.size = *parsed;
  }
  if (parser.isSet(text_size)) {
    options.text_size = ParseTextSizeCategory(parser.value(text_size).toStdString());
    if (!options.text_size) return usage(QStringLiteral("unknown --text-size"));
  }
  options.screenshot = parser.value(screenshot);
  options.print_texts = parser.isSet(texts);
  if (options.screen == QLatin1String("settings")) {
    QString problem;
    const std::optional<QString> link = SettingsScreenLink(parser.value(endpoint), &problem);
    if (!link) return usage(problem);
    options.screen_options.endpoint = *link;
  }
  if (IsDesktopScreen(options.screen)) {
    if (std::optional<QString> problem =
            ParseDesktopOptions(parser, options.screen, options.screen_options)) {
      return usage(*problem);
    }
  }
  if (options.screen == QLatin1String("install-options") ||
      options.screen == QLatin1String("progress")) {
    if (std::optional<QString> problem =
            ParseInstallOptions(parser, options.screen, options.screen_options)) {
      return usage(*problem);
    }
  }
  if (std::optional<QString> problem = InstallNetworkOptions(parser)) return usage(*problem);
  if (std::optional<QString> problem =
          ParsePairOptions(parser, options.screen, options.screen_options)) {
    return usage(*problem);
  }
  options.screen_options.system_core = !parser.isSet(QStringLiteral("sample"));
  return options;
}

// Calls `done` once the top screen has settled: a short quiet time after its settled() signal
// when it has one (a web page's frame reaches the view from the compositor after its load
// ends), else after the quiet time alone; never later than the limit.
void WhenSettled(QWidget* top, QObject* context, std::function<void()> done) {
  auto fired = std::make_shared<bool>(false);
  auto once = [fired, done = std::move(done)] {
    if (*fired) return;
    *fired = true;
    done();
  };
  const int signal_index = top->metaObject()->indexOfSignal("settled()");
  if (signal_index >= 0) {
    QObject::connect(
        top, top->metaObject()->method(signal_index), context,
        context->metaObject()->method(context->metaObject()->indexOfSlot("deleteLater()")));
    QObject::connect(context, &QObject::destroyed, top,
                     [top, once] { QTimer::singleShot(kQuietSettleMilliseconds, top, once); });
    QTimer::singleShot(kSettleLimitMilliseconds, top, once);
  } else {
    QTimer::singleShot(kQuietSettleMilliseconds, top, once);
  }
}

// With ZENTUTV_REPORT_FIRST_FRAME set, prints the wall-clock time once the first frame has been
// painted (the first paint event of any widget, reported after it), for the start-up benchmark.
class FirstFrameReporter final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_) {
      reported_ = true;
      QTimer::singleShot(0, this, [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "first-frame-ns %lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
      });
    }
    return false;
  }

 private:
  bool reported_ = false;
};

// The screen whose settling the report waits for: the top of the stack, or of the shell's
// selected tab.
QWidget* SettlingScreen(QWidget* content) {
  if (auto* tabs = qobject_cast<ZentuTabBarController*>(content)) {
    return tabs->Stack(tabs->Current())->Top();
  }
  auto* stack = qobject_cast<NavigationStack*>(content);
  return stack != nullptr ? stack->Top() : content;
}

// The screen `options` name, built into the window's content.
QWidget* MakeContent(const Options& options) {
  const ScreenEntry* entry = FindScreen(options.screen);
  if (entry->make_window) return entry->make_window(options.screen_options);
  auto* stack = new NavigationStack;
  entry->make(*stack, options.screen_options);
  return stack;
}

int Report(QWidget& window, const Options& options) {
  int status = 0;
  if (!options.screenshot.isEmpty() && !window.grab().save(options.screenshot, "PNG")) {
    std::fprintf(stderr, "zentutv-assistant: cannot write %s\n", qPrintable(options.screenshot));
    status = 1;
  }
  if (options.print_texts) {
    for (const QString& text : VisibleTexts(&window)) {
      std::fputs(text.toUtf8().constData(), stdout);
      std::fputc('\n', stdout);
    }
    std::fflush(stdout);
  }
  return status;
}

}  // namespace
}  // namespace zentutv

int main(int argc, char** argv) {
  using namespace zentutv;
  UseOwnQtPlugins();
  if (WantsOffscreen(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The web view renders through a GL context shared with the window; it must be asked for
  // before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ForceDarkPalette();
  // The name is the X11 window class (the desktop entry's StartupWMClass); the desktop file
  // name is the Wayland app id.
  QApplication::setApplicationName(QStringLiteral("zentutv-assistant"));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  QApplication::setApplicationVersion(
      QString::fromUtf8(RunningAssistantVersion().data(), RunningAssistantVersion().size()));
  QtMainQueue main_queue;
  SetMainQueueDriver(&main_queue);

  bool help = false;
  const std::optional<Options> options = ParseOptions(QApplication::arguments(), help);
  if (!options) return help ? 0 : kExitUsage;
  if (options->text_size) {
    TextSizePreference::Instance().Set(*options->text_size, true);
  } else {
    TextSizePreference::Instance().FollowDesktop();
  }

  const bool offscreen = !options->screenshot.isEmpty() || options->print_texts;
  ZentuAppDelegate delegate;
  int early_status = 0;
  if (!offscreen && options->screen == QLatin1String(kShellScreen) &&
      !delegate.ClaimInstance(&early_status)) {
    return early_status;
  }

  FirstFrameReporter reporter;
  if (qEnvironmentVariableIsSet("ZENTUTV_REPORT_FIRST_FRAME")) app.installEventFilter(&reporter);
  DesktopWindow window(MakeContent(*options));
  // A smaller --size (a narrow picture for review) lowers the minimum with it.
  window.setMinimumSize(window.minimumSize().boundedTo(options->size));
  window.resize(options->size);
  delegate.SetWindow(&window);
  window.show();

  if (!offscreen) return QApplication::exec();
  int status = 0;
  auto* settle_context = new QObject(&app);
  WhenSettled(SettlingScreen(window.Content()), settle_context, [&] {
    status = Report(window, *options);
    QApplication::exit(status);
  });
  const int loop_status = QApplication::exec();
  return status != 0 ? status : loop_status;
}
