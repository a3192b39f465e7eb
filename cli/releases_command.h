#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv releases [--json]`: the published releases this program recognises by digest, one
// line per record, or {"releases": [RECORD, ...]}. Main thread.
Command AddReleasesCommand(CLI::App& root);

}  // namespace zentutv
