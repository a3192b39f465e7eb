#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentutv {

// --resolve HOST=ADDR:PORT (repeatable) and --cacert FILE on one subcommand. Parsed on the
// main thread; they may appear anywhere after the command word.
struct NetworkOptions {
  std::vector<std::string> resolve;
  std::optional<std::string> cacert;
};

// Adds both options to `command`; a malformed entry or unreadable CA file is a usage error
// naming it. The returned options are filled by parsing.
std::shared_ptr<NetworkOptions> AddNetworkOptions(CLI::App& command);

// Merges the options with ZENTUTV_RESOLVE / ZENTUTV_CACERT (options win) and installs the
// result process-wide. False after printing a usage message on stderr naming the bad entry;
// the command then exits with the usage status. `command_path` is e.g. "zentutv catalog".
bool ApplyNetworkOptions(const NetworkOptions& options, const std::string& command_path);

}  // namespace zentutv
