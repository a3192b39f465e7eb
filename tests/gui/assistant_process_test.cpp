// zentutv-assistant as a user starts it: the loaded libraries, the texts it prints, the
// screenshot it writes, its usage errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs the assistant offscreen with `arguments` under `environment` (a command prefix such as
// "env NAME=VALUE "); stdout captured, stderr discarded. The system bus is one that is not
// there: the install home's search would otherwise ask the machine's avahi-daemon, which
// sends to the real network.
Outcome RunWith(const std::string& environment, const std::string& arguments) {
  const std::string command = environment +
                              "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket "
                              "QT_QPA_PLATFORM=offscreen " +
                              std::string(ZENTUTV_ASSISTANT) + " " + arguments + " 2>/dev/null";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, n);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

Outcome RunAssistant(const std::string& arguments) {
  return RunWith("", arguments);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(AssistantProcessTest, RunningHelpScreenMapsNoOpenSSL) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(ZENTUTV_ASSISTANT, ZENTUTV_ASSISTANT, "--screen", "help", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string maps_path = "/proc/" + std::to_string(child) + "/maps";
  // Wait until the GUI libraries are in and the window has been up for a moment.
  std::string maps;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < limit &&
         ReadFile(maps_path).find("libqoffscreen.so") == std::string::npos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  maps = ReadFile(maps_path);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  // Only the verdicts: a whole maps file would drown the report.
  ASSERT_NE(maps.find("libQt6Widgets"), std::string::npos) << "the assistant was not running";
  EXPECT_EQ(maps.find("libssl.so.3"), std::string::npos) << "OpenSSL's libssl is mapped";
  EXPECT_EQ(maps.find("libcrypto.so.3"), std::string::npos) << "OpenSSL's libcrypto is mapped";
}

TEST(AssistantProcessTest, PrintTextsShowsTheNoticeAfterTheScreen) {
  const Outcome notice = RunAssistant("--screen notice --print-texts");
  ASSERT_EQ(notice.status, 0);
  const std::vector<std::string> lines = Lines(notice.out);
  ASSERT_GE(lines.size(), 3u) << notice.out;
  EXPECT_EQ(lines.front(), "关于手机助手，先说清楚");
  EXPECT_EQ(lines[lines.size() - 2], "官网安装指南");
  EXPECT_EQ(lines.back(), "知道了");

  const Outcome donate = RunAssistant("--screen donate --print-texts");
  ASSERT_EQ(donate.status, 0);
  EXPECT_THAT(Lines(donate.out),
              testing::ElementsAre("打赏", "支持 ZentuTV", "可以通过微信或支付宝自愿打赏。", "微信",
                                   "支付宝", "保存或分享收款码"))
      << "the bar's title first, a pushed screen above a blank root";
}

TEST(AssistantProcessTest, ScreenshotHasTheWindowSize) {
  const std::filesystem::path dir = testing::TempDir();
  struct Case {
    std::string size_option;
    uint32_t width, height;
  };
  for (const Case& c : {Case{"", 390, 844}, Case{"--size 500x700", 500, 700}}) {
    const std::string file = (dir / "help-shot.png").string();
    std::filesystem::remove(file);
    ASSERT_EQ(RunAssistant("--screen help --screenshot " + file + " " + c.size_option).status, 0);
    const std::string png = ReadFile(file);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto be32 = [&](size_t at) {
      return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
             (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), c.width) << c.size_option;
    EXPECT_EQ(be32(20), c.height) << c.size_option;
  }
}

// The lowest row of the picture in `file` holding anything but the background, or -1.
int LowestContentRow(const std::string& file) {
  const QImage image(QString::fromStdString(file));
  if (image.isNull()) return -1;
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) return y;
    }
  }
  return -1;
}

// Qt turns a desktop font DPI into a zoom of the whole window by default; with that zoom off,
// the font DPI chooses the text size instead, and --text-size still overrides it.
TEST(AssistantProcessTest, WithoutQtsZoomTheDesktopFontDPIChoosesTheTextSize) {
  const std::string file = (std::filesystem::path(testing::TempDir()) / "form-shot.png").string();
  const auto content_bottom = [&](const std::string& environment, const std::string& option) {
    std::filesystem::remove(file);
    const int status =
        RunWith(environment, "--screen link-form --screenshot " + file + " " + option).status;
    return status == 0 ? LowestContentRow(file) : -1;
  };
  const std::string large_font = "env QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=144 ";
  const int standard = content_bottom("", "");
  ASSERT_GT(standard, 100) << "the form's card and button end well below the bar";
  EXPECT_GT(content_bottom(large_font, ""), standard * 1.2) << "larger text, taller content";
  EXPECT_NEAR(content_bottom(large_font, "--text-size standard"), standard, 2);
}

TEST(AssistantProcessTest, UsageErrorsExitTwoAndHelpExitsZero) {
  const std::pair<const char*, int> cases[] = {
      {"--screen nowhere --print-texts", 2},
      {"--tab nowhere --print-texts", 2},
      {"--screen help --tab help --print-texts", 2},
      {"--screen help --size 390 --print-texts", 2},
      {"--screen help --text-size huge --print-texts", 2},
      {"--screen settings --endpoint http://8.8.8.8/key/ --print-texts", 2},
      {"--screen settings --endpoint nonsense --print-texts", 2},
      {"--screen home --pair-host 192.168.1.21 --print-texts", 2},
      {"--screen address --pair-port 37002 --print-texts", 2},
      {"--screen address --pair-host 192.168.1.21 --pair-port 0 --print-texts", 2},
      {"--screen address --pair-host 192.168.1.21 --connect-port 70000 --print-texts", 2},
      {"--help", 0},
  };
  for (const auto& [arguments, status] : cases) {
    EXPECT_EQ(RunAssistant(arguments).status, status) << arguments;
  }
  EXPECT_THAT(RunAssistant("--help").out, testing::HasSubstr("--screen"));
}

// --help and --version need no display at all: no DISPLAY, no Wayland, no platform chosen.
TEST(AssistantProcessTest, HelpAndVersionWorkWithoutADisplay) {
  const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
  for (const char* option : {"--help", "--version"}) {
    const std::string command = bare + ZENTUTV_ASSISTANT + " " + option + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n = 0; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << option << " ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << option;
    EXPECT_THAT(out, testing::HasSubstr(std::string(option) == "--help" ? "--screen"
                                                                        : "zentutv-assistant "))
        << option << " prints on stdout";
  }
}

// The address form made for a discovered pairing service: pairing mode, every field filled.
TEST(AssistantProcessTest, AddressFormForAPairingServiceShowsItsFieldsFilled) {
  const Outcome form = RunAssistant(
      "--screen address --pair-host 192.168.1.21 --pair-port 37002 --connect-port 40123 "
      "--print-texts");
  ASSERT_EQ(form.status, 0);
  const std::vector<std::string> lines = Lines(form.out);
  for (const char* text : {"192.168.1.21", "37002", "40123", "开始无线配对"}) {
    EXPECT_THAT(lines, testing::Contains(text)) << form.out;
  }
}

// Without --screen the assistant is its whole window: the three tabs under the selected one's
// screen, whichever --tab selects.
TEST(AssistantProcessTest, TheShellIsTheDefaultWithItsTabsBelowTheSelectedScreen) {
  const zentutv::TempDir folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string home = folder.path().string();
  const std::string environment = "env -u DBUS_SESSION_BUS_ADDRESS HOME=" + home +
                                  " XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home +
                                  "/config ";
  const Outcome help = RunWith(environment, "--tab help --print-texts");
  ASSERT_EQ(help.status, 0);
  const std::vector<std::string> lines = Lines(help.out);
  ASSERT_GE(lines.size(), 4u) << help.out;
  EXPECT_THAT(std::vector<std::string>(lines.end() - 3, lines.end()),
              testing::ElementsAre("安装与调试", "管理 ZentuTV", "帮助"));
  EXPECT_THAT(lines, testing::Contains("连接与安装指南")) << "the help screen is on top";
  const Outcome manage = RunWith(environment, "--screen shell --tab manage --print-texts");
  ASSERT_EQ(manage.status, 0);
  EXPECT_THAT(Lines(manage.out), testing::Contains("前往安装与调试"));
  EXPECT_THAT(Lines(manage.out), testing::Not(testing::Contains("连接与安装指南")));
}

// The settings screen without --endpoint opens the saved link; with none saved it has nothing
// to show, which is a usage error rather than a page reporting another address.
TEST(AssistantProcessTest, SettingsScreenWithoutALinkIsAUsageError) {
  const zentutv::TempDir folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string home = folder.path().string();
  const std::string environment = "env -u DBUS_SESSION_BUS_ADDRESS HOME=" + home +
                                  " XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home +
                                  "/config ";
  const Outcome outcome = RunWith(environment, "--screen settings --print-texts");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
}

}  // namespace
