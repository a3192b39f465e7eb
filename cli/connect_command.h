#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <string>

#include "cli/command.h"

namespace zentutv {

// `zentutv connect HOST:PORT [--json]`: connects and authorizes like every TV operation, then
// reads the TV's model and Android API level. Main thread.
Command AddConnectCommand(CLI::App& root);

// Main queue: runs the connect operation against HOST:PORT, prints its outcome (as one JSON
// object with `json`) and calls `finish` with the exit status.
void ConnectAndPrint(const std::string& host, int64_t port, bool json,
                     std::function<void(int)> finish);

}  // namespace zentutv
