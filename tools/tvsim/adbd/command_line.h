#pragma once

#include <optional>
#include <span>
#include <string>

#include "tools/tvsim/adbd/simulator.h"
#include "tools/tvsim/settings/settings_options.h"

namespace tvsim {

struct CommandLine {
  SimulatorOptions simulator;
  std::optional<SettingsSiteOptions> settings;  // serve the TV's settings site too
  bool dump = false;                            // print the state as JSON and exit
  bool help = false;
};

// Reads zentutv-tvsim's arguments (args[0] is the program); the Android half's switches go
// to its own parser. None with `error` for an unknown switch or a bad value.
std::optional<CommandLine> ParseCommandLine(std::span<char* const> args, std::string* error);

std::string Usage();

}  // namespace tvsim
