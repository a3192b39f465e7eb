#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// "zentutv state HOST:PORT [--json]": reads the TV's desktop state and prints it.
Command AddStateCommand(CLI::App& root);

}  // namespace zentutv
