#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// `zentutv install HOST:PORT (--edition EDITION | --apk FILE) [--allow-edition-change]`:
// installs the newest published edition or a picked official APK on the TV, showing progress
// on stderr and the final message on stdout. Main thread.
Command AddInstallCommand(CLI::App& root);

}  // namespace zentutv
