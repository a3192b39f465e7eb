// The layout check over the screen registry: every registered screen, with whatever alert it
// shows on its own, at three text sizes and two window sizes, offscreen; nothing may be cut.
// A screen class of the tree that no registry entry shows fails on its own. Runs in a private
// network namespace (the TV page's link leads to 192.168.77.2, where nothing listens).

#include "app/shell/layout_check.h"

#include <cxxabi.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <set>

#include "app/kit/navigation_stack.h"
#include "app/kit/screen_appearance.h"
#include "app/kit/text_style.h"
#include "app/shell/dark_palette.h"
#include "app/shell/plugin_folder.h"
#include "app/shell/qt_main_queue.h"
#include "app/shell/screen_registry.h"
#include "app/shell/shell_tabs.h"

namespace zentutv {
namespace {

constexpr int kQuietMilliseconds = 300;
constexpr int kSettleLimitMilliseconds = 20000;

struct TextSize {
  const char* name;
  TextSizeCategory category;
};
constexpr TextSize kTextSizes[] = {{"standard", TextSizeCategory::kLarge},
                                   {"xxxl", TextSizeCategory::kExtraExtraExtraLarge},
                                   {"ax5", TextSizeCategory::kAccessibilityExtraExtraExtraLarge}};
const QSize kWindows[] = {{390, 844}, {320, 568}};

// Every entry's name; the shell once per tab on top, as "shell/TAB".
std::vector<std::string> RegistryNames() {
  std::vector<std::string> names;
  for (const ScreenEntry& entry : ScreenRegistry()) {
    if (std::string(entry.name) != "shell") {
      names.emplace_back(entry.name);
      continue;
    }
    for (const ShellTab& tab : kShellTabs) names.push_back(std::string("shell/") + tab.key);
  }
  return names;
}

// The entry a case name stands for: "shell/manage" is the shell's.
std::string EntryOf(const std::string& name) {
  return name.substr(0, name.find('/'));
}

ScreenOptions OptionsFor(const std::string& name) {
  ScreenOptions options;
  if (name == "settings") options.endpoint = QStringLiteral("http://192.168.77.2:8790/abcd1234/");
  if (const size_t slash = name.find('/'); slash != std::string::npos) {
    options.tab = ShellTabNamed(name.substr(slash + 1)).value_or(0);
  }
  return options;
}

std::string Lines(const std::vector<QString>& problems) {
  std::string lines;
  for (const QString& problem : problems) lines += problem.toStdString() + "\n";
  return lines;
}

// Waits as --screenshot does: for settled() when the top screen declares it, then a quiet time.
void Settle(QWidget* top) {
  if (top != nullptr && top->metaObject()->indexOfSignal("settled()") >= 0) {
    QSignalSpy settled(top, SIGNAL(settled()));
    settled.wait(kSettleLimitMilliseconds);
  }
  QTest::qWait(kQuietMilliseconds);
}

// The class name without its namespaces.
std::string ClassOf(const QWidget* widget) {
  const char* mangled = typeid(*widget).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 ? plain.get() : mangled;
  const size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

// The screens `window` holds anywhere (a shell's tabs hold stacks of their own), by class.
std::set<std::string> ScreenClasses(const QWidget& window) {
  std::set<std::string> classes;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (dynamic_cast<ScreenAppearance*>(widget) != nullptr) classes.insert(ClassOf(widget));
  }
  return classes;
}

class LayoutCheck : public testing::TestWithParam<std::string> {};

TEST_P(LayoutCheck, NothingCutAtAnyTextOrWindowSize) {
  const ScreenEntry* entry = FindScreen(QString::fromStdString(EntryOf(GetParam())));
  ASSERT_NE(entry, nullptr);
  for (const TextSize& size : kTextSizes) {
    for (const QSize& window : kWindows) {
      TextSizePreference::Instance().Set(size.category);
      NavigationStack stack;
      stack.resize(window);
      entry->make(stack, OptionsFor(GetParam()));
      stack.show();
      Settle(stack.Top());
      const std::string problems = Lines(LayoutProblems(&stack));
      EXPECT_TRUE(problems.empty()) << GetParam() << " at text size " << size.name << ", window "
                                    << window.width() << "x" << window.height() << ":\n"
                                    << problems;
    }
  }
  TextSizePreference::Instance().Set(TextSizeCategory::kLarge);
}

INSTANTIATE_TEST_SUITE_P(Registry, LayoutCheck, testing::ValuesIn(RegistryNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-' || c == '/') c = '_';
                           }
                           return name;
                         });

// Every class the tree derives from a screen base, read from the headers.
std::set<std::string> ScreenClassesInTheTree() {
  static const QRegularExpression declared(
      QStringLiteral(R"(class\s+(\w+)\s+(?:final\s+)?:\s*public\s+(?:zentutv::)?(?:manage::)?)"
                     R"((?:ZentuScreen|ManageScreen)\b)"));
  std::set<std::string> classes;
  for (const char* folder : {"app", "settings_link"}) {
    QDirIterator files(QStringLiteral(ZENTUTV_SOURCE_DIR "/") + QLatin1String(folder),
                       {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(file.readAll());
      for (const QRegularExpressionMatch& match : declared.globalMatch(text)) {
        classes.insert(match.captured(1).toStdString());
      }
    }
  }
  return classes;
}

TEST(LayoutCheckRegistry, EveryScreenOfTheTreeIsShownByAnEntry) {
  std::set<std::string> shown;
  for (const ScreenEntry& entry : ScreenRegistry()) {
    NavigationStack stack;
    stack.resize(kWindows[0]);
    entry.make(stack, OptionsFor(entry.name));
    stack.show();
    Settle(stack.Top());
    for (const std::string& name : ScreenClasses(stack)) shown.insert(name);
  }
  const std::set<std::string> declared = ScreenClassesInTheTree();
  ASSERT_FALSE(declared.empty()) << "the headers were read";
  for (const std::string& name : declared) {
    EXPECT_TRUE(shown.count(name)) << name
                                   << " is a screen no registry entry shows: add it to "
                                      "app/shell/screen_registry.cpp";
  }
}

}  // namespace
}  // namespace zentutv

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // A private home: the Manage root reads the keychain, kept in files there.
  char home[] = "/tmp/zentutv-layout-XXXXXX";
  if (mkdtemp(home) == nullptr) return 1;
  for (const char* variable :
       {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    setenv(variable, home, 1);
  }
  setenv("ZENTUTV_KEYCHAIN", "files", 1);
  // No system bus: the shell's install home searches over the real core, and the machine's
  // avahi-daemon, reached over the bus from any network namespace, would send to the real network.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket", 1);
  zentutv::UseOwnQtPlugins();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Chromium's sandbox cannot start as root, which the private network namespace needs.
  if (geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
  }
  QApplication app(argc, argv);
  zentutv::ForceDarkPalette();
  zentutv::QtMainQueue main_queue;
  zentutv::SetMainQueueDriver(&main_queue);
  const int result = RUN_ALL_TESTS();
  std::filesystem::remove_all(home);
  return result;
}
