#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// "zentutv guard HOST:PORT check|enable|disable [PERMISSION] [--json] [--edition E]": one
// guard permission of the installed ZentuTV, or all seven in order without PERMISSION. One
// permission exits 0 for a check that gave a result, for an enable the TV confirmed on, for a
// disable it confirmed off; all seven exit 0 whenever their results came back.
Command AddGuardCommand(CLI::App& root);

}  // namespace zentutv
