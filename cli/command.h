#pragma once

#include <CLI/CLI.hpp>
#include <functional>

namespace zentutv {

// One `zentutv` subcommand: its parser node and what runs when the command line chose it.
// Built and run on the main thread.
struct Command {
  CLI::App* app = nullptr;
  std::function<int()> run;  // returns the exit status
};

}  // namespace zentutv
