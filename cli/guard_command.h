#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// "zentutv guard HOST:PORT check|enable|disable accessibility|overlay|usage [--json]
// [--edition E]": one guard permission of the installed ZentuTV. Exit 0 for a check that
// gave a result, for an enable the TV confirmed on, for a disable it confirmed off.
Command AddGuardCommand(CLI::App& root);

}  // namespace zentutv
