/*
 * Writes files of chosen names and sizes into a temporary folder and checks which of them
 * ReadSelectedAPK returns as bytes and which it refuses with an empty optional. Accepted content
 * is compared with a pattern computed from the byte position. Two of the tests also count the
 * process's open descriptors before and after, so a refusal that leaves a file open fails as well.
 * The paths that are no regular files are read on a second thread, because a wrong read could
 * block.
 */
#include "install/read_selected_apk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "install/apk_limits.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, size_t size) {
  std::ofstream out(path, std::ios::binary);
  // The value depends only on the position, modulo 256, so the reader's check can recompute it.
  for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7));
}

size_t OpenDescriptors() {
  size_t count = 0;
  // The iterator's own descriptor is counted too, but equally in each call, so comparing two
  // counts stays exact.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(ReadSelectedAPK, ReadsRegularAPKFilesWithinTheLimits) {
  TempDir dir;
  struct Case {
    const char* name;
    size_t size;
    bool read;
  };
  const Case cases[] = {
      {"exactly-limit.apk", kMaxAPKBytes, true},
      {"one-over.apk", kMaxAPKBytes + 1, false},
      {"empty.apk", 0, false},
      {"one-byte.apk", 1, true},
      {"ZentuTV.APK", 5000, true},
      {"ZentuTV.Apk", 40000, true},
      {"ZentuTV.apk.zip", 5000, false},
      {"ZentuTV.apkx", 5000, false},
      {"ZentuTV", 5000, false},
      {".apk", 5000, false},
  };
  const size_t descriptors = OpenDescriptors();
  for (const Case& c : cases) {
    const fs::path path = dir.path() / c.name;
    WriteFile(path, c.size);
    const std::optional<Bytes> bytes = ReadSelectedAPK(path.string());
    ASSERT_EQ(bytes.has_value(), c.read) << c.name;
    if (!bytes) continue;
    ASSERT_EQ(bytes->size(), c.size) << c.name;
    // Samples large files instead of checking each byte. The step is odd, so successive samples
    // fall on different places of the 256-byte pattern.
    for (size_t i = 0; i < c.size; i += 4093) {
      ASSERT_EQ((*bytes)[i], static_cast<uint8_t>(i * 7)) << c.name << " byte " << i;
    }
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "every path closes its descriptor";
}

TEST(ReadSelectedAPK, RefusesWhatIsNoRegularFileWithoutWaiting) {
  TempDir dir;
  const fs::path fifo = dir.path() / "x.apk";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = dir.path() / "folder.apk";
  fs::create_directory(folder);
  const fs::path device = dir.path() / "device.apk";
  fs::create_symlink("/dev/zero", device);
  const fs::path missing = dir.path() / "missing.apk";

  const size_t descriptors = OpenDescriptors();
  for (const fs::path& path : {fifo, folder, device, missing}) {
    // Opening a FIFO for reading blocks until a writer appears, hence the separate thread and the
    // time limit.
    auto read = std::async(std::launch::async, [&] { return ReadSelectedAPK(path.string()); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Unblock a reader stuck in open() so the test can end, then fail.
      int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      // The non-blocking open succeeds only if a reader is waiting; otherwise there is nothing to
      // close.
      if (writer >= 0) close(writer);
      ADD_FAILURE() << path << " was not refused at once";
    }
    EXPECT_FALSE(read.get().has_value()) << path;
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "every path closes its descriptor";
}

TEST(ReadSelectedAPK, FollowsALinkToARegularFile) {
  TempDir dir;
  // The target has no .apk ending, so the read succeeds on the name of the link.
  const fs::path target = dir.path() / "target.bin";
  WriteFile(target, 100);
  const fs::path link = dir.path() / "picked.apk";
  fs::create_symlink(target, link);
  const std::optional<Bytes> bytes = ReadSelectedAPK(link.string());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), 100u);
}

}  // namespace
}  // namespace zentutv
