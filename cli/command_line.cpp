#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/apk_command.h"
#include "cli/catalog_command.h"
#include "cli/command.h"
#include "cli/connect_command.h"
#include "cli/desktop_action_commands.h"
#include "cli/discover_command.h"
#include "cli/download_command.h"
#include "cli/exit_status.h"
#include "cli/guard_command.h"
#include "cli/help_command.h"
#include "cli/install_command.h"
#include "cli/key_command.h"
#include "cli/link_command.h"
#include "cli/packages_command.h"
#include "cli/pair_command.h"
#include "cli/push_command.h"
#include "cli/recover_command.h"
#include "cli/releases_command.h"
#include "cli/state_command.h"
#include "cli/update_check_command.h"

namespace zentutv {
namespace {

constexpr char kName[] = "zentutv";

// "zentutv link save": the root and the chain of subcommands the parser entered.
std::string CommandPath(const CLI::App& root) {
  std::string path = root.get_name();
  const CLI::App* at = &root;
  while (!at->get_subcommands().empty()) {
    at = at->get_subcommands().front();
    path += " " + at->get_name();
  }
  return path;
}

int ReportUsageError(const CLI::App& root, std::string problem) {
  for (char& c : problem) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::fprintf(stderr, "%s\nsee %s --help\n", problem.c_str(), CommandPath(root).c_str());
  return kExitUsage;
}

// Parses into `root`; none when the command line is fully handled here (help, version or a
// usage error), with the exit status in `status`. CLI11 reports through exceptions; they stop
// here.
bool Parse(CLI::App& root, int argc, char** argv, int* status) {
  try {
    root.parse(argc, argv);
    return true;
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      root.exit(error, std::cout, std::cerr);
      std::cout.flush();
      *status = kExitDone;
    } else {
      *status = ReportUsageError(root, error.what());
    }
  } catch (const std::exception& error) {
    *status = ReportUsageError(root, error.what());
  }
  return false;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  CLI::App root("ZentuTV Assistant: set up an Android TV over ADB", kName);
  root.set_version_flag("--version", std::string(kName) + " " + ZENTUTV_VERSION);
  root.require_subcommand(1);
  const std::vector<Command> commands = {
      AddKeyCommand(root),         AddConnectCommand(root),      AddDiscoverCommand(root),
      AddPairCommand(root),        AddLinkCommand(root),         AddReleasesCommand(root),
      AddAPKCommand(root),         AddCatalogCommand(root),      AddDownloadCommand(root),
      AddPushCommand(root),        AddPackagesCommand(root),     AddStateCommand(root),
      AddUpdateCheckCommand(root), AddInstallCommand(root),      AddHelpCommand(root),
      AddHomeCommand(root),        AddOpenSettingsCommand(root), AddGuardCommand(root),
      AddRestoreCommand(root),     AddUninstallCommand(root)};
  int status = kExitUsage;
  if (!Parse(root, argc, argv, &status)) return status;
  for (const Command& command : commands) {
    if (command.app->parsed()) return command.run();
  }
  return ReportUsageError(root, "no command given");
}

}  // namespace zentutv
