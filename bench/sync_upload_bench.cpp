// Upload speed against Debian's adb: one simulated TV on loopback, a 32 MiB random file.
// After a warm-up, the median of five `adb push` runs (an adb server of its own, private HOME
// and port, already connected) and of five UploadAPK calls (from opening "sync:" to the TV's
// answer); then one upload to the same TV with 5 ms before every message it sends, against
// t0 + M x 5 ms (M: the messages the TV sent during that upload). Prints figures only.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "adb/authorize.h"
#include "adb/sync_upload.h"
#include "platform/keychain.h"
#include "platform/kv_store.h"
#include "platform/random.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tools/tvsim/adbd/simulator.h"

namespace zentutv {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kFileBytes = 32 * 1024 * 1024;
constexpr int kRuns = 5;
constexpr char kServerPort[] = "15731";
constexpr auto kDelay = std::chrono::milliseconds(5);

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The host side of a loopback connection, as OpenTVSocket makes it for a TV on the LAN.
UniqueFd ConnectLoopback(uint16_t port) {
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int one = 1;
  setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) return {};
  fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
  return fd;
}

struct Phone {
  TempDir dir;
  std::unique_ptr<Keychain> keychain = MakeFileKeychain((dir.path() / "keychain").string());
  KeyValueStore store{dir.path() / "settings.json"};

  std::optional<TVLink> Connect(uint16_t port) {
    TVLink link(ConnectLoopback(port));
    std::optional<std::string> message;
    if (!link.fd.valid() || !Authorize(
                                link, "127.0.0.1", port, [](const std::string&) {}, &message,
                                HostStores{keychain.get(), &store})) {
      std::fprintf(stderr, "cannot connect: %s\n", message.value_or("").c_str());
      return std::nullopt;
    }
    return link;
  }
};

struct TV {
  TempDir dir;
  tvsim::Simulator simulator;
  uint16_t port = 0;

  bool Start(std::chrono::milliseconds delay) {
    tvsim::SimulatorOptions options;
    options.state_dir = dir.path() / "tv";
    options.adbd.faults.delay_per_message = delay;
    std::string error;
    const std::optional<tvsim::Endpoint> endpoint = simulator.Start(options, &error);
    if (!endpoint) std::fprintf(stderr, "simulated TV: %s\n", error.c_str());
    port = endpoint ? endpoint->port : 0;
    return endpoint.has_value();
  }

  size_t Sent() const {
    const auto entries = simulator.wire_log().Snapshot();
    return std::count_if(entries.begin(), entries.end(), [](const tvsim::WireEntry& e) {
      return e.kind == tvsim::WireEntry::Kind::kSent;
    });
  }
};

class DebianAdb {
 public:
  explicit DebianAdb(const std::filesystem::path& home) : home_(home) {}
  ~DebianAdb() { Run({"kill-server"}); }

  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/adb", "-P", kServerPort});
    return RunProcess(args, {"HOME=" + home_.string(), "PATH=/usr/bin:/bin"}, home_);
  }

  bool ConnectTo(const std::string& serial) {
    Run({"start-server"});
    Run({"connect", serial});
    for (int i = 0; i < 100; ++i) {
      if (Run({"-s", serial, "get-state"}).out.starts_with("device")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

 private:
  std::filesystem::path home_;
};

std::optional<double> TimedAdbPush(DebianAdb& adb, const std::string& serial,
                                   const std::filesystem::path& file) {
  const auto start = Clock::now();
  const ProcessResult result =
      adb.Run({"-s", serial, "push", file.string(), "/data/local/tmp/bench-adb.apk"});
  const auto took = Clock::now() - start;
  if (result.exit_status != 0) {
    std::fprintf(stderr, "adb push failed: %s%s\n", result.out.c_str(), result.err.c_str());
    return std::nullopt;
  }
  return Seconds(took);
}

// What a 5 ms wait costs on this machine now (a loaded machine wakes sleepers late); the TV's
// delay is such a wait, so this tells a slow client from a slow scheduler.
double MeasuredDelaySeconds() {
  constexpr int kWaits = 100;
  const auto start = Clock::now();
  for (int i = 0; i < kWaits; ++i) poll(nullptr, 0, static_cast<int>(kDelay.count()));
  return Seconds(Clock::now() - start) / kWaits;
}

std::optional<double> TimedUpload(TVLink& link, const Bytes& file) {
  const auto start = Clock::now();
  const bool stored = UploadAPK(link, file, "/data/local/tmp/bench-zentutv.apk", {});
  const auto took = Clock::now() - start;
  if (!stored) return std::nullopt;
  return Seconds(took);
}

int Run() {
  Bytes file(kFileBytes);
  if (!RandomBytes(file)) return 1;
  TempDir work;
  const std::filesystem::path local = work.path() / "random.apk";
  std::ofstream(local, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  std::filesystem::create_directories(work.path() / "home");

  TV tv;
  if (!tv.Start({})) return 1;
  const std::string serial = "127.0.0.1:" + std::to_string(tv.port);
  std::vector<double> adb_times;
  {
    DebianAdb adb(work.path() / "home");
    if (!adb.ConnectTo(serial)) {
      std::fprintf(stderr, "adb did not connect to %s\n", serial.c_str());
      return 1;
    }
    for (int i = 0; i <= kRuns; ++i) {
      const std::optional<double> took = TimedAdbPush(adb, serial, local);
      if (!took) return 1;
      if (i > 0) adb_times.push_back(*took);  // the first run warms up
    }
  }
  Phone phone;
  std::optional<TVLink> link = phone.Connect(tv.port);
  if (!link) return 1;
  std::vector<double> upload_times;
  for (int i = 0; i <= kRuns; ++i) {
    const std::optional<double> took = TimedUpload(*link, file);
    if (!took) return 1;
    if (i > 0) upload_times.push_back(*took);
  }
  const double adb_push = Median(adb_times);
  const double t0 = Median(upload_times);
  std::printf("adb push (median of %d):   %.3f s\n", kRuns, adb_push);
  std::printf("UploadAPK (median of %d):  %.3f s\n", kRuns, t0);
  std::printf("ratio UploadAPK / adb push: %.3f (goal <= 1.10)\n", t0 / adb_push);

  TV slow;
  if (!slow.Start(kDelay)) return 1;
  std::optional<TVLink> slow_link = phone.Connect(slow.port);
  if (!slow_link) return 1;
  const size_t sent_before = slow.Sent();
  const std::optional<double> delayed = TimedUpload(*slow_link, file);
  if (!delayed) return 1;
  // The TV's answer to our "CLSE" goes out after the upload; it is not part of it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const size_t messages = slow.Sent() - sent_before - 1;
  const double bound = t0 + static_cast<double>(messages) * Seconds(kDelay);
  std::printf("with --delay 5: upload %.3f s, M = %zu messages, t0 + M x 5 ms = %.3f s\n", *delayed,
              messages, bound);
  std::printf("ratio upload / bound: %.3f (goal <= 1.05)\n", *delayed / bound);
  const double wait = MeasuredDelaySeconds();
  const double measured_bound = t0 + static_cast<double>(messages) * wait;
  std::printf("a 5 ms wait took %.2f ms here; t0 + M x that = %.3f s, ratio %.3f\n", wait * 1000,
              measured_bound, *delayed / measured_bound);
  return 0;
}

}  // namespace
}  // namespace zentutv

int main() {
  return zentutv::Run();
}
