// The running scanner screen maps no OpenSSL, even when the environment asks Qt Multimedia for
// its ffmpeg backend (which links OpenSSL): the assistant's own plugin folder holds only the
// GStreamer backend. ZENTUTV_INSTALLED_ASSISTANT names an installed assistant to run instead,
// which must then take that backend from the plugin folder installed beside it.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zentutv {
namespace {

std::string MapsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScannerLibraries, NoOpenSSLWithTheFfmpegBackendRequested) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.emplace_back("QT_QPA_PLATFORM=offscreen");
  env.emplace_back("QT_MEDIA_BACKEND=ffmpeg");
  const char* installed = std::getenv("ZENTUTV_INSTALLED_ASSISTANT");
  const std::string assistant = installed != nullptr ? installed : ZENTUTV_ASSISTANT_PATH;
  std::vector<std::string> args = {assistant, "--screen", "scanner"};
  auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(env);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);

  // The scanner asks for the default camera as it appears, which loads the media backend.
  std::string maps;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    maps = MapsOf(pid);
    if (maps.find("mediaplugin") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the backend settle
  maps = MapsOf(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);

  EXPECT_NE(maps.find("libgstreamermediaplugin.so"), std::string::npos)
      << "the media backend never loaded, so the check below proves nothing";
  if (installed != nullptr) {
    const std::filesystem::path plugin = std::filesystem::weakly_canonical(
        std::filesystem::path(assistant).parent_path() /
        "../lib/zentutv/qt-plugins/multimedia/libgstreamermediaplugin.so");
    EXPECT_NE(maps.find(plugin.string()), std::string::npos)
        << "the backend comes from the installed plugin folder, " << plugin;
  }
  EXPECT_EQ(maps.find("libffmpegmediaplugin"), std::string::npos);
  EXPECT_EQ(maps.find("libssl.so.3"), std::string::npos);
  EXPECT_EQ(maps.find("libcrypto.so.3"), std::string::npos);
}

}  // namespace
}  // namespace zentutv
