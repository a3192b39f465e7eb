#pragma once

#include <span>
#include <string>

namespace zentutv {

// `zentutv pair HOST:PAIRPORT CODE [--connect PORT]`: pairs with the code the TV shows and,
// with --connect, makes the first wireless connection in the same process (the pairing's
// hand-over lives in memory only). Runs on the main thread; returns the exit status.
int RunPairCommand(std::span<const std::string> args);

}  // namespace zentutv
