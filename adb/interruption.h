#pragma once

namespace zentutv {

// A process-wide request to stop TV work, raised once (by the command line on a signal) and
// never lowered. From then on every transfer of an interruptible link fails, a wait already
// under way included, and so breaks the link: the operation ends after its current step and
// sends nothing new. Links made for clean-up are not interruptible. Safe from any thread.
void RaiseTVInterruption();
bool TVInterruptionRaised();

// Readable once the request is raised, for a poll to wake on; -1 if it could not be made
// (then only the flag is seen, between waits).
int TVInterruptionFd();

// How many links exist in the process right now: each TVLink counts itself from its
// construction to its destruction, so none left means no TV work (clean-up included) is
// under way. Safe from any thread.
int LiveTVLinks();

// A TVLink member that does the counting.
class LiveLinkCount {
 public:
  LiveLinkCount();
  LiveLinkCount(const LiveLinkCount&);
  LiveLinkCount& operator=(const LiveLinkCount&) = default;
  ~LiveLinkCount();
};

}  // namespace zentutv
