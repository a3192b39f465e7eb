#include "cli/help_command.h"

#include <cstdio>
#include <memory>
#include <string>

#include "cli/exit_status.h"

namespace zentutv {
namespace {

int RunHelp(const CLI::App& root, const std::string& name) {
  if (name.empty()) {
    // Not root.help(): that shows the help of the chosen subcommand, which is this one.
    const std::string text =
        root.get_formatter()->make_help(&root, root.get_name(), CLI::AppFormatMode::Normal);
    std::fputs(text.c_str(), stdout);
    return kExitDone;
  }
  for (const CLI::App* command : root.get_subcommands(nullptr)) {
    if (command->get_name() == name && name != "help") {
      std::fputs(command->help(root.get_name()).c_str(), stdout);
      return kExitDone;
    }
  }
  std::fprintf(stderr, "no command named \"%s\"\nsee %s --help\n", name.c_str(),
               root.get_name().c_str());
  return kExitUsage;
}

}  // namespace

Command AddHelpCommand(CLI::App& root) {
  auto name = std::make_shared<std::string>();
  CLI::App* app = root.add_subcommand("help", "show the help of zentutv or of one command");
  app->add_option("command", *name, "the command to explain")->type_name("COMMAND");
  const CLI::App* parent = &root;
  return Command{app, [parent, name] { return RunHelp(*parent, *name); }};
}

}  // namespace zentutv
