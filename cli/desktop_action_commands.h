#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace zentutv {

// "zentutv home HOST:PORT [--edition E]": makes the edition the TV's default home; exit 0
// only when the TV confirms it.
Command AddHomeCommand(CLI::App& root);

// "zentutv open-settings HOST:PORT PAGE [--edition E]": opens the TV's default-home or
// accessibility settings page, or the page of a guard permission (notification, overlay,
// usage, background, autostart, recovery); exit 0 when a page opened.
Command AddOpenSettingsCommand(CLI::App& root);

}  // namespace zentutv
