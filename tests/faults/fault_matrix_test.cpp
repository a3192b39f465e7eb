// The fault matrix: every TV operation of the command line against a simulated TV with one
// fault at a time, in a private network. Whatever the fault, a user sees exit 0 only for work
// the TV holds, else exit 1 with one of the operation's own texts; no signal, no run past the
// sum of the deadlines of the steps it took, no temporary file left on the TV, the phone's
// settings and keychain as they were, and the next operation works.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <thread>

#include "platform/random.h"
#include "tests/faults/matrix_messages.h"
#include "tests/faults/matrix_row.h"

namespace zentutv::faults {
namespace {

namespace fs = std::filesystem;

constexpr size_t kRowsAtOnce = 6;
// Silent rows spend their time waiting out deadlines, not computing.
constexpr size_t kSilentRowsAtOnce = 24;
constexpr int kSlackSeconds = 10;  // a loaded 2-core machine on top of the deadlines
constexpr int kSilentSlackSeconds = 6;
constexpr char kRemovalUnconfirmed[] = "未能确认电视上的临时文件已删除。";

// What the clean run of an operation did: the outcome every fault row is held to.
struct Baseline {
  RowRun run;
  TempDir phone;  // the phone's folders after it, with the host key the TV approved
};

Bytes RandomFile(size_t size) {
  Bytes bytes(size);
  EXPECT_TRUE(RandomBytes(bytes));
  return bytes;
}

void WriteFile(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The lite 4.2.1 stand-in padded to about 200 KB: the same manifest, another digest, several
// upload chunks.
Bytes BigLite(const fs::path& scratch) {
  const fs::path file = scratch / "big-lite.apk";
  const ProcessResult made = RunProcess(
      {TVSIM_MAKE_APK, "--manifest",
       (fs::path(ZENTUTV_SOURCE_DIR) / "data/standins/ZentuTV-4.2.1-lite.standin").string(),
       "--filler", "200000", "-o", file.string()},
      {}, scratch);
  EXPECT_EQ(made.exit_status, 0) << made.err;
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The output with the random name of a temporary file made the same every run.
std::string Normalized(const std::string& out) {
  static const std::regex kTemporary("zentutv-install-[0-9a-f]{16}");
  return std::regex_replace(out, kTemporary, "zentutv-install-X");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The sweeps strike every `stride`th message or stream and the last one, so the test command
// stays within its time on two cores; ZENTUTV_FAULT_SWEEP=full strikes every one.
constexpr uint32_t kCutStride = 3;
constexpr uint32_t kSilentStride = 2;
bool InSweep(uint32_t n, uint32_t last, uint32_t stride) {
  static const bool full =
      getenv("ZENTUTV_FAULT_SWEEP") && std::string(getenv("ZENTUTV_FAULT_SWEEP")) == "full";
  return full || n % stride == 1 % stride || n == last;
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

nlohmann::json Installed(const nlohmann::json& dump) {
  return {{"packages", dump.value("packages", nlohmann::json())},
          {"files", dump.value("files", nlohmann::json())}};
}

class FaultMatrix : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    WriteFile(push_file_, RandomFile(150'000));
    lite_ = BigLite(scratch_.path());
    for (Operation& op : MatrixOperations(push_file_.string())) {
      if (op.name == GetParam()) op_ = std::move(op);
    }
    ASSERT_FALSE(op_.name.empty()) << GetParam();
  }

  // The clean run, on the TV at port 5555.
  void RunClean() {
    clean_.run = RunRow(op_, {}, 5555, clean_.phone, lite_);
    ASSERT_TRUE(clean_.run.error.empty()) << clean_.run.error;
    ASSERT_EQ(clean_.run.result.exit_status, 0) << op_.name << " without a fault\n"
                                                << clean_.run.result.out << clean_.run.result.err;
  }

  // Runs `rows` a few at a time, each on a TV of its own port, each from a copy of the phone
  // the clean run left, and holds each to what a user and the TV may see.
  void RunRows(std::vector<FaultRow> rows,
               const std::function<void(const FaultRow&, const RowRun&)>& extra = {},
               size_t at_once = kRowsAtOnce) {
    // ZENTUTV_FAULT_ROWS=REGEX runs only the rows whose fault matches, to look at one closely.
    if (const char* only = getenv("ZENTUTV_FAULT_ROWS")) {
      const std::regex wanted(only);
      std::erase_if(rows,
                    [&](const FaultRow& row) { return !std::regex_search(row.name, wanted); });
    }
    std::atomic<size_t> next = 0;
    std::vector<std::thread> workers;
    for (size_t w = 0; w < std::min(at_once, rows.size()); ++w) {
      workers.emplace_back([&] {
        for (size_t i; (i = next++) < rows.size();) {
          TempDir home;
          std::error_code error;
          fs::copy(clean_.phone.path(), home.path(), fs::copy_options::recursive, error);
          ASSERT_FALSE(error) << error.message();
          const RowRun run =
              RunRow(op_, rows[i].faults, static_cast<uint16_t>(5556 + i), home, lite_);
          ExpectSound(rows[i], run);
          if (extra) extra(rows[i], run);
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
  }

  void ExpectSound(const FaultRow& row, const RowRun& run) {
    const std::string where = op_.name + " with " + row.name + ": ";
    ASSERT_TRUE(run.error.empty()) << where << run.error;
    const ProcessResult& result = run.result;
    const std::string shown = "\nstdout: " + result.out + "stderr: " + result.err;
    ASSERT_TRUE(result.exit_status == 0 || result.exit_status == 1)
        << where << "exit " << result.exit_status << " (-1: ended by a signal)" << shown;
    if (result.exit_status == 0) {
      const std::string out = op_.install_decides ? FirstLine(result.out) : result.out;
      const std::string clean_out =
          op_.install_decides ? FirstLine(clean_.run.result.out) : clean_.run.result.out;
      EXPECT_EQ(Normalized(out), Normalized(clean_out))
          << where << "exit 0 reports other facts than the clean run" << shown;
      const nlohmann::json differences =
          op_.install_decides
              ? nlohmann::json::diff(Installed(clean_.run.dump), Installed(run.dump))
              : nlohmann::json::diff(clean_.run.dump, run.dump);
      EXPECT_TRUE(differences.empty())
          << where << "exit 0, yet the TV holds another state than the clean run left: "
          << differences.dump();
    } else {
      const std::vector<std::string> lines = Lines(result.out);
      ASSERT_FALSE(lines.empty()) << where << "exit 1 without a message" << shown;
      EXPECT_TRUE(FailureTexts(op_.name).contains(lines.back()))
          << where << "exit 1 with a text that is not the operation's: " << lines.back() << shown;
      EXPECT_NE(Normalized(result.out), Normalized(clean_.run.result.out))
          << where << "exit 1 with the clean run's own text" << shown;
    }
    // No row changes the TV's user or what it has installed.
    for (const char* claim : {"用户已切换", "发生变化", "已变化"}) {
      EXPECT_EQ(result.out.find(claim), std::string::npos)
          << where << "reports a change of user that never happened" << shown;
    }
    EXPECT_LE(run.seconds, StepDeadlineSeconds(run.log) + kSlackSeconds)
        << where << "ran " << run.seconds << " s, past the deadlines of its steps" << shown;
    // Only a TV that runs no shell command at all keeps the file, and the user is told.
    if (result.out.find(kRemovalUnconfirmed) == std::string::npos) {
      EXPECT_TRUE(run.temporary_files.empty())
          << where << "left " << ::testing::PrintToString(run.temporary_files) << " on the TV"
          << shown;
    }
    EXPECT_TRUE(run.phone_unchanged) << where << run.phone_difference;
    EXPECT_EQ(run.second.exit_status, 0)
        << where << "the next operation failed: " << run.second.out << run.second.err;
    if (getenv("ZENTUTV_FAULT_ROWS")) {
      std::cout << where << "\n" << shown << "\n";
      for (const std::string& service : OpenedServices(run.log))
        std::cout << "  " << service.substr(0, 90) << "\n";
    }
    std::lock_guard lock(mutex_);
    summary_.push_back(row.name + " exit " + std::to_string(result.exit_status) + " " +
                       std::to_string(static_cast<int>(run.seconds)) +
                       " s: " + (Lines(result.out).empty() ? "" : Lines(result.out).back()));
  }

  void TearDown() override {
    std::sort(summary_.begin(), summary_.end());
    std::cout << op_.name << ": " << summary_.size() << " rows\n";
    for (const std::string& line : summary_) std::cout << op_.name << " | " << line << "\n";
  }

  TempDir scratch_;
  fs::path push_file_ = scratch_.path() / "upload.bin";
  Bytes lite_;
  Operation op_;
  Baseline clean_;
  std::mutex mutex_;
  std::vector<std::string> summary_;
};

TEST_P(FaultMatrix, EachFaultOnce) {
  IN_PRIVATE_NET([&] {
    ASSERT_NO_FATAL_FAILURE(RunClean());
    RunRows(FixedFaults(op_, static_cast<uint32_t>(SentOnFirstConnection(clean_.run.log))));
  });
}

// The connection closes after each message the TV sent in the clean run, in turn.
TEST_P(FaultMatrix, CutAfterEachMessage) {
  IN_PRIVATE_NET([&] {
    ASSERT_NO_FATAL_FAILURE(RunClean());
    std::vector<FaultRow> rows;
    const size_t sent = SentOnFirstConnection(clean_.run.log);
    for (uint32_t n = 1; n <= sent; ++n) {
      if (InSweep(n, sent, kCutStride)) rows.push_back(CloseAfter(n));
    }
    RunRows(rows);
  });
}

// The TV falls silent on its link at each shell stream of the clean run in turn: the phone
// gives that link up within the stream's own deadline. (A fresh connection, for the next
// operation of a command or to remove a temporary file, finds the TV answering.)
TEST_P(FaultMatrix, SilentAtEachShellStream) {
#if defined(__SANITIZE_ADDRESS__)
  // These rows measure deadlines, minutes of waiting each; the sanitizer tree meets the same
  // silent links in the stall rows above and keeps the test command's time in bounds.
  GTEST_SKIP() << "runs in the normal tree";
#endif
  IN_PRIVATE_NET([&] {
    ASSERT_NO_FATAL_FAILURE(RunClean());
    std::vector<FaultRow> rows;
    std::vector<std::string> shells;
    for (const std::string& service : OpenedServices(clean_.run.log)) {
      if (service.rfind("shell:", 0) == 0) shells.push_back(service);
    }
    for (uint32_t k = 1; k <= shells.size(); ++k) {
      if (InSweep(k, static_cast<uint32_t>(shells.size()), kSilentStride)) {
        rows.push_back(SilentAtShell(k));
      }
    }
    RunRows(
        rows,
        [&](const FaultRow& row, const RowRun& run) {
          if (!run.silent_after) return;
          const std::string where = op_.name + " with " + row.name + ": ";
          const uint32_t k = row.faults.adbd.fault_on->nth;
          std::vector<std::string> opened;
          for (const std::string& service : OpenedServices(run.log)) {
            if (service.rfind("shell:", 0) == 0) opened.push_back(service);
          }
          ASSERT_GE(opened.size(), k) << where;
          // The silent link is given up within the stream's own deadline (and the wait for its
          // opening); a later connection, or the end, follows.
          const double given_up = run.next_connection_after.value_or(run.seconds);
          const int limit = StreamLimitSeconds(opened[k - 1]) + 8 + kSilentSlackSeconds;
          EXPECT_LE(given_up - *run.silent_after, limit)
              << where << "held the silent link " << given_up - *run.silent_after
              << " s after it fell silent at " << opened[k - 1].substr(0, 80) << "\n"
              << run.result.out << run.result.err;
        },
        kSilentRowsAtOnce);
  });
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultMatrix,
                         ::testing::Values("connect", "state", "packages", "push", "install_apk",
                                           "install_edition", "install_then_guard", "home",
                                           "guard_enable", "open_settings", "restore", "uninstall"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace zentutv::faults
