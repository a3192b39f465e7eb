#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv push HOST:PORT LOCAL [--json]`: uploads a local file to a fresh temporary path on
// the TV, reads its SHA-256 back on the TV and removes it again. Succeeds only when the TV's
// digest equals the local one and the removal was confirmed. Main thread.
Command AddPushCommand(CLI::App& root);

}  // namespace zentutv
