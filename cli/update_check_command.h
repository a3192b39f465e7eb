#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv update-check [--json]`: asks GitHub for the assistant's newest published iOS build
// and prints the running version, the status text and, when newer, its download URL; or
// {"current", "answered", "best", "url", "message"}. Exit 1 only when the list was not
// answered. Takes the network options. Main thread.
Command AddUpdateCheckCommand(CLI::App& root);

}  // namespace zentutv
