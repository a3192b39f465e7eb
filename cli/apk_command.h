#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv apk FILE --offline [--json]`: reads a picked APK, checks the archive, and knows it
// only when its SHA-256 is one of the built-in published releases. `--offline` is required:
// the live catalogs are not asked. Main thread.
Command AddAPKCommand(CLI::App& root);

}  // namespace zentutv
