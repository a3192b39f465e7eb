#pragma once

namespace zentutv {

// What the command line says on stderr when a signal ended it.
inline constexpr char kInterruptedMessage[] = "操作已中断。";

// Blocks SIGINT, SIGTERM and SIGHUP in this thread and every thread made after it (call first
// in main), and starts the one thread that takes them. The first signal raises the TV
// interruption: the running TV step is cut off, nothing new goes to the TV, a temporary file
// already made is still removed, and the command ends on its own with 128 + the signal's
// number (130, 143, 129). A second signal exits at once. The stores are written by atomic
// replace, so neither ending leaves one half-written.
void HandleInterruptSignals();

// The exit status to return from main: `status`, or that of the signal that interrupted the
// command, whose text then goes to stderr (once).
int ExitStatusAfterSignals(int status);

}  // namespace zentutv
