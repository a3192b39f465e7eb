#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv pair HOST:PAIRPORT CODE [--connect PORT]`: pairs with the code the TV shows and,
// with --connect, makes the first wireless connection in the same process (the pairing's
// hand-over lives in memory only). Main thread.
Command AddPairCommand(CLI::App& root);

}  // namespace zentutv
