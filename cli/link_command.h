#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv link parse|same-origin|save|show|forget ...`: parse, check, save, show and forget
// the TV settings link. Prints the final message on stdout. Main thread.
Command AddLinkCommand(CLI::App& root);

}  // namespace zentutv
