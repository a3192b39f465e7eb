#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv download EDITION -o FILE`: the edition's current package from the catalogs,
// downloaded and checked against its published SHA-256, then written to FILE in one atomic
// step. FILE is left as it was whenever that fails. Main thread.
Command AddDownloadCommand(CLI::App& root);

}  // namespace zentutv
