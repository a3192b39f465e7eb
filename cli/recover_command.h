#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// "zentutv restore HOST:PORT [--state FILE]": gives the TV its factory home back, ZentuTV kept.
Command AddRestoreCommand(CLI::App& root);
// "zentutv uninstall HOST:PORT EDITION [--state FILE]": removes one ZentuTV edition for the
// TV's current user once the factory home is back and no guard runs.
Command AddUninstallCommand(CLI::App& root);

}  // namespace zentutv
