#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv discover [--seconds N] [--json]`: one search for nearby TVs; the TVs found and the
// final message on stdout.
Command AddDiscoverCommand(CLI::App& root);

}  // namespace zentutv
