#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv help [COMMAND]`: the same text as `zentutv [COMMAND] --help`, on stdout. Main thread.
Command AddHelpCommand(CLI::App& root);

}  // namespace zentutv
