#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// "zentutv home HOST:PORT [--edition E]": makes the edition the TV's default home; exit 0
// only when the TV confirms it.
Command AddHomeCommand(CLI::App& root);

// "zentutv open-settings HOST:PORT home|accessibility [--edition E]": opens the TV's
// default-home or accessibility settings page; exit 0 when the page opened.
Command AddOpenSettingsCommand(CLI::App& root);

}  // namespace zentutv
