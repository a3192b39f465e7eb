#include "adb/interruption.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace zentutv {
namespace {

std::atomic<bool> g_raised{false};
std::atomic<int> g_live_links{0};

// Made on first use and kept for the life of the process.
int EventFd() {
  static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return fd;
}

}  // namespace

void RaiseTVInterruption() {
  const int fd = EventFd();
  g_raised.store(true);
  if (fd >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
  }
}

bool TVInterruptionRaised() {
  return g_raised.load();
}

int TVInterruptionFd() {
  return EventFd();
}

int LiveTVLinks() {
  return g_live_links.load();
}

LiveLinkCount::LiveLinkCount() {
  ++g_live_links;
}

LiveLinkCount::LiveLinkCount(const LiveLinkCount&) {
  ++g_live_links;
}

LiveLinkCount::~LiveLinkCount() {
  --g_live_links;
}

}  // namespace zentutv
