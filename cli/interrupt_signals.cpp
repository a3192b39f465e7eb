#include "cli/interrupt_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>

#include "adb/interruption.h"

namespace zentutv {
namespace {

// After the first signal, how long the command may take to end by itself once no TV link is
// left (its completion printed, its stores written).
constexpr auto kEndingGrace = std::chrono::seconds(2);
constexpr long kTickNanos = 100'000'000;

std::atomic<int> g_signal{0};
std::atomic<bool> g_said{false};
sigset_t g_handled;  // written once, before the signal thread starts

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

void SayInterrupted() {
  if (!g_said.exchange(true)) std::fprintf(stderr, "%s\n", kInterruptedMessage);
}

// The signal thread: owns nothing but the signals. Ends the process itself only on a second
// signal, or when the command has not ended soon after its TV work stopped.
void* TakeSignals(void*) {
  const sigset_t set = g_handled;
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> links_gone;
  for (;;) {
    siginfo_t info{};
    const timespec tick{0, kTickNanos};
    const int signal =
        g_signal.load() == 0 ? sigwaitinfo(&set, &info) : sigtimedwait(&set, &info, &tick);
    if (signal > 0 && g_signal.load() != 0) {
      SayInterrupted();
      _exit(128 + signal);
    }
    if (signal > 0) {
      g_signal.store(signal);
      RaiseTVInterruption();
    }
    if (g_signal.load() == 0) continue;
    if (LiveTVLinks() > 0) {
      links_gone.reset();
    } else if (!links_gone) {
      links_gone = Clock::now();
    } else if (Clock::now() - *links_gone > kEndingGrace) {
      SayInterrupted();
      _exit(128 + g_signal.load());
    }
  }
}

}  // namespace

void HandleInterruptSignals() {
  g_handled = HandledSignals();
  if (pthread_sigmask(SIG_BLOCK, &g_handled, nullptr) != 0) return;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, TakeSignals, nullptr) != 0) {
    // No thread to take them: the signals keep their default action.
    pthread_sigmask(SIG_UNBLOCK, &g_handled, nullptr);
    return;
  }
  pthread_detach(thread);
}

int ExitStatusAfterSignals(int status) {
  const int signal = g_signal.load();
  if (signal == 0) return status;
  SayInterrupted();
  return 128 + signal;
}

}  // namespace zentutv
