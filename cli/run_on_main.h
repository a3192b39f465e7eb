#pragma once

#include <functional>

namespace zentutv {

// Runs the CLI's main queue on this thread until `start` has led to a call of the `finish` it
// was given; returns the exit status passed to it. `start` runs as the first main-queue task.
int RunMainLoopUntilFinished(const std::function<void(std::function<void(int)> finish)>& start);

}  // namespace zentutv
