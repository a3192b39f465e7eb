// How long the per-connection work of the ADB client takes: the public-key record (4096
// modular doublings), a frame round trip over a socketpair, and a pattern check.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/socket.h>

#include "adb/frame.h"
#include "adb/public_record.h"
#include "platform/matches.h"
#include "platform/rsa_key.h"

namespace zentutv {
namespace {

void BM_ADBPublicRecord(benchmark::State& state) {
  const Bytes der = *RSAKey::Generate(2048)->PublicDER();
  for (auto _ : state) benchmark::DoNotOptimize(ADBPublicRecord(der));
}
BENCHMARK(BM_ADBPublicRecord)->Unit(benchmark::kMicrosecond);

void BM_FrameRoundTrip(benchmark::State& state) {
  int fds[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
  int buffer = 4 << 20;
  for (int fd : fds) {
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  TVLink sender{UniqueFd(fds[0])};
  TVLink receiver{UniqueFd(fds[1])};
  sender.version = receiver.version = kChecksumVersion;  // checksums on: the slower path
  const Bytes payload(static_cast<size_t>(state.range(0)), 0x5A);
  for (auto _ : state) {
    SendFrame(sender, kCommandWRTE, 1, 2, payload);
    FrameHeader header;
    benchmark::DoNotOptimize(ReceiveFrame(receiver, &header, 1));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameRoundTrip)->Arg(16)->Arg(4096)->Arg(65536);

void BM_MatchesCachedPattern(benchmark::State& state) {
  const std::optional<std::string> text = "Users:\n\tUserInfo{0:Owner:c13} running";
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Matches(text,
                "\\AUsers:[\\t ]*\\n[\\t ]*UserInfo\\{0:[^\\r\\n{}]*:[0-9A-Fa-f]+\\}(?:[\\t "
                "]+running)?\\z"));
  }
}
BENCHMARK(BM_MatchesCachedPattern);

}  // namespace
}  // namespace zentutv

BENCHMARK_MAIN();
