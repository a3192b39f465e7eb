#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

namespace zentutv {

// Splits "HOST:PORT" with a port of 1 to 65535; false when the text is not of that form.
bool SplitHostPort(const std::string& text, std::string* host, int64_t* port);

// Rejects a command-line value that SplitHostPort would refuse.
CLI::Validator HostPortValidator();

}  // namespace zentutv
