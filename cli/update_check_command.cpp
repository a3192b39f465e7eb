#include "cli/update_check_command.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/update/running_version.h"
#include "app/update/update_check.h"
#include "cli/exit_status.h"
#include "cli/json_output.h"
#include "cli/network_options.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "cli/terminal_text.h"

namespace zentutv {
namespace {

struct UpdateCheckArgs {
  bool json = false;
  std::shared_ptr<NetworkOptions> network;
};

void PrintText(const std::string& current, const AssistantUpdateResult& result) {
  std::printf("当前 iOS 版本 %s\n%s\n", current.c_str(), result.message.c_str());
  // The URL came from the network: shown only through the terminal-safe form.
  if (result.url) std::printf("%s\n", ShowTVText(*result.url).c_str());
}

void PrintJSON(const std::string& current, const AssistantUpdateResult& result) {
  nlohmann::json object = {{"current", current},
                           {"answered", result.answered},
                           {"best", nullptr},
                           {"url", nullptr},
                           {"message", result.message}};
  if (result.best) object["best"] = *result.best;
  if (result.url) object["url"] = *result.url;
  std::printf("%s\n", TerminalSafeJSON(object).c_str());
}

int RunUpdateCheck(const UpdateCheckArgs& args) {
  if (!ApplyNetworkOptions(*args.network, "zentutv update-check")) return kExitUsage;
  const std::string current(RunningAssistantVersion());
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    PrintProgress(kUpdateChecking);
    CheckAssistantUpdates(
        [&args, current, finish](AssistantUpdateResult result) {
          args.json ? PrintJSON(current, result) : PrintText(current, result);
          finish(result.answered ? kExitDone : kExitFailed);
        },
        current);
  });
}

}  // namespace

Command AddUpdateCheckCommand(CLI::App& root) {
  auto args = std::make_shared<UpdateCheckArgs>();
  CLI::App* app = root.add_subcommand(
      "update-check", "ask GitHub whether a newer iOS build of the assistant is published");
  app->add_flag("--json", args->json,
                "print one JSON object: current, answered, best, url, message");
  args->network = AddNetworkOptions(*app);
  return Command{app, [args] { return RunUpdateCheck(*args); }};
}

}  // namespace zentutv
