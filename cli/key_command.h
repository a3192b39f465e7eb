#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv key`: prints the host's public-key text as a TV lists it, creating the key on
// first use. Main thread.
Command AddKeyCommand(CLI::App& root);

}  // namespace zentutv
