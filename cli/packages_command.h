#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv packages HOST:PORT [--json]`: one TV operation that reads the TV's API level, user
// and ABIs, what of both ZentuTV packages is installed (version code, path, digest and the
// published release that digest names) and whether the full editions may be swapped.
// Main thread.
Command AddPackagesCommand(CLI::App& root);

}  // namespace zentutv
