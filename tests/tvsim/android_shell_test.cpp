#include <poll.h>
#include <unistd.h>

#include <fstream>

#include "platform/bytes.h"
#include "platform/random.h"
#include "tests/tvsim/android_tv_fixture.h"

namespace tvsim {
namespace {

namespace fs = std::filesystem;

TEST(AndroidShell, HasPosixShellSemantics) {
  AndroidTVHarness tv;
  struct Case {
    const char* command;
    const char* output;
  } cases[] = {
      {"false; echo $?", "1\n"},
      {"true; echo $?", "0\n"},
      {"echo one; echo two", "one\ntwo\n"},
      {R"(printf '%s|%s\n' 'a b' "c;d")", "a b|c;d\n"},
      {R"(x='it''s'; echo "$x" '$x')", "its $x\n"},
      {"no-such-tool; echo $?",
       "E: /system/bin/sh: no-such-tool: inaccessible or not found\n127\n"},
      {"echo $PATH", "/system/bin\n"},
      // a nested class's `$` is expanded unless quoted, as by a real TV's shell
      {"echo com.vendor.home/.Launcher$Home 'com.vendor.home/.Launcher$Home'",
       "com.vendor.home/.Launcher com.vendor.home/.Launcher$Home\n"},
      // the marker an ADB host appends to learn the exit status
      {"getprop ro.build.version.sdk; result=$?; printf '\\nZENTUTV_QUERY_STATUS=%s\\n' "
       "\"$result\"",
       "34\n\nZENTUTV_QUERY_STATUS=0\n"},
      {"false; result=$?; printf '\\nZENTUTV_QUERY_STATUS=%s\\n' \"$result\"",
       "\nZENTUTV_QUERY_STATUS=1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(tv.Shell(c.command), c.output) << c.command;
}

std::string RandomName() {
  uint8_t bytes[8];
  EXPECT_TRUE(zentutv::RandomBytes(bytes));
  return "tvsim-escape-" + zentutv::HexEncode(bytes);
}

TEST(AndroidShell, ReachesNoHostPathOutsideTheTV) {
  AndroidTVHarness tv;
  const std::string name = RandomName();
  const fs::path host_file = fs::temp_directory_path() / name;
  const fs::path state_file = tv.dir() / name;  // beside the TV's root, in its state directory
  ASSERT_TRUE(WriteFileAtomically(state_file, "state secret", 0644));

  EXPECT_EQ(tv.ShellWithStatus("cat /etc/hostname"),
            "cat: can't open '/etc/hostname': No such file or directory\nstatus=1\n");
  EXPECT_EQ(tv.ShellWithStatus("echo x > /tmp/" + name),
            "W: /system/bin/sh: /tmp/" + name + ": create: No such file or directory\nstatus=1\n");
  EXPECT_EQ(tv.Shell("cd /; ls"), "data\ndev\nproc\nsdcard\nsystem\n");
  EXPECT_EQ(tv.Shell("cd /../../..; ls"), "data\ndev\nproc\nsdcard\nsystem\n");
  EXPECT_EQ(tv.Shell("ln -s / /data/local/tmp/up; ls /data/local/tmp/up/../.."),
            "data\ndev\nproc\nsdcard\nsystem\n");
  EXPECT_EQ(tv.ShellWithStatus("cat ../" + name + " /../" + name + " 2>/dev/null"), "status=1\n");

  // What a command may write lands inside the root, never on the host path it names.
  EXPECT_EQ(tv.ShellWithStatus("mkdir -p /tmp && echo x > /tmp/" + name), "status=0\n");
  EXPECT_FALSE(fs::exists(host_file));
  EXPECT_EQ(ReadWholeFile(tv.tv().root() / "tmp" / name), "x\n");
}

TEST(AndroidShell, SystemIsReadOnlyAndDataWritable) {
  AndroidTVHarness tv;
  EXPECT_EQ(tv.ShellWithStatus("rm /system/bin/pm"),
            "rm: can't remove '/system/bin/pm': Read-only file system\nstatus=1\n");
  EXPECT_EQ(tv.Shell("getprop ro.build.version.release"), "14\n");
  EXPECT_EQ(tv.ShellWithStatus("echo hi > /data/local/tmp/a; echo drop > /dev/null"), "status=0\n");
  EXPECT_EQ(ReadWholeFile(*tv.tv().HostPath("/data/local/tmp/a")), "hi\n");
}

TEST(AndroidShell, CrLfQuirkEndsEveryLineWithCrLf) {
  AndroidOptions options;
  options.crlf_output = true;
  AndroidTVHarness quirky(options);
  EXPECT_EQ(quirky.Shell("printf 'a\\nb\\n'; false; echo $?"), "a\r\nb\r\n1\r\n");
  // as a terminal does it: an existing CR stays and gets another
  EXPECT_EQ(quirky.Shell("printf 'x\\r\\n'"), "x\r\r\n");
  AndroidTVHarness plain;
  EXPECT_EQ(plain.Shell("printf 'a\\nb\\n'"), "a\nb\n");
}

TEST(AndroidShell, KillEndsTheCommandAndWhatItStarted) {
  AndroidTVHarness tv;
  std::string error;
  auto process = ShellProcess::Start(tv.tv(), "sleep 100 & sleep 100; echo never", &error);
  ASSERT_TRUE(process.has_value()) << error;
  process->Kill();
  // The output pipe reaches its end only once every process holding it is gone.
  pollfd ready{process->output_fd(), POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 30000), 1);
  char byte;
  EXPECT_EQ(read(process->output_fd(), &byte, 1), 0);
  EXPECT_EQ(process->Wait(), -1);
}

TEST(AndroidShell, ExitStatusStaysWithTheProcess) {
  AndroidTVHarness tv;
  std::string error;
  auto process = ShellProcess::Start(tv.tv(), "echo out; echo err >&2; exit 3", &error);
  ASSERT_TRUE(process.has_value()) << error;
  std::string output;
  char buffer[256];
  for (;;) {
    pollfd ready{process->output_fd(), POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 30000), 1);
    const ssize_t got = read(process->output_fd(), buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<size_t>(got));
  }
  EXPECT_EQ(output, "out\nerr\n");
  EXPECT_EQ(process->Wait(), 3);
}

}  // namespace
}  // namespace tvsim
