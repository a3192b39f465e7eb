#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv apk FILE [--offline] [--json]`: reads a picked APK, checks the archive, and knows it
// when its SHA-256 is one of the built-in published releases or, unless `--offline`, one the
// live catalogs publish. Main thread.
Command AddAPKCommand(CLI::App& root);

}  // namespace zentutv
