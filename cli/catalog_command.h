#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv catalog [--json]`: reads the website's catalog and its GitHub mirror and prints the
// merged list, a line per record, or the message. Main thread.
Command AddCatalogCommand(CLI::App& root);

}  // namespace zentutv
