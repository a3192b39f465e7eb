#pragma once

#include <span>
#include <string>

namespace zentutv {

// `zentutv key`: prints the host's public-key text as a TV lists it, creating the key on
// first use. Runs on the main thread; returns the exit status.
int RunKeyCommand(std::span<const std::string> args);

}  // namespace zentutv
