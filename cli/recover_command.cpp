#include "cli/recover_command.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/desktop_edition.h"
#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/network_options.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "tv/read_desktop_state.h"
#include "tv/recover_desktop.h"

namespace zentutv {
namespace {

constexpr char kStateHelp[] =
    "the state the decision rests on: a JSON object printed earlier by `zentutv state --json` "
    "(only deviceIdentity and originalHome are used). Without it the command reads the state "
    "itself just before acting, so it cannot notice a TV that was swapped before the call";

struct RecoverArgs {
  std::string address;
  std::string edition;  // "" for restore without --edition: the TV's first installed edition
  std::optional<std::string> state_file;
  std::shared_ptr<NetworkOptions> network;
};

const std::map<std::string, ZentuTVEdition>& EditionWords() {
  static const std::map<std::string, ZentuTVEdition> words = {
      {"standard", ZentuTVEditionStandard},
      {"guard", ZentuTVEditionGuard},
      {"lite", ZentuTVEditionLite},
      {"standard-or-guard", ZentuTVEditionStandardOrGuard}};
  return words;
}

std::optional<std::string> OptionalText(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// The two facts of a saved state; none (after a message on stderr) for an unreadable file.
std::optional<RecoveryShownState> ReadShownState(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json object = nlohmann::json::parse(text.str(), nullptr, false);
  if (!in || object.is_discarded() || !object.is_object()) {
    std::fprintf(stderr, "--state: %s is no state printed by `zentutv state --json`\n",
                 path.c_str());
    return std::nullopt;
  }
  return RecoveryShownState{OptionalText(object, "deviceIdentity"),
                            OptionalText(object, "originalHome")};
}

int Run(const RecoverArgs& args, bool uninstall, const char* command_path) {
  if (!ApplyNetworkOptions(*args.network, command_path)) return kExitUsage;
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  std::optional<RecoveryShownState> shown;
  if (args.state_file && !(shown = ReadShownState(*args.state_file))) return kExitUsage;
  std::optional<ZentuTVEdition> named;
  if (const auto word = EditionWords().find(args.edition); word != EditionWords().end()) {
    named = word->second;
  }
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    auto recover = [host, port, uninstall, finish](ZentuTVEdition edition,
                                                   const RecoveryShownState& facts) {
      ZentuTVRecoverDesktop(host, port, edition, facts, uninstall, PrintProgress,
                            [finish](bool success, const std::string& message) {
                              std::printf("%s\n", message.c_str());
                              finish(success ? kExitDone : kExitFailed);
                            });
    };
    if (shown && named) {
      recover(*named, *shown);
      return;
    }
    // One read gives what the command line left open: the shown state, the edition, or both.
    ZentuTVReadDesktopState(
        host, port, PrintProgress,
        [recover, finish, shown, named](std::optional<ZentuTVDesktopState> state,
                                        std::optional<std::string> message) {
          if (!state || (!named && state->editions().empty())) {
            std::printf("%s\n", state ? kNoEditionInstalled : message.value_or("").c_str());
            finish(kExitFailed);
            return;
          }
          recover(named.value_or(state->editions().front()),
                  shown.value_or(RecoveryShownState::From(*state)));
        });
  });
}

CLI::App* AddCommon(CLI::App& root, const char* name, const char* description,
                    const std::shared_ptr<RecoverArgs>& args) {
  CLI::App* app = root.add_subcommand(name, description);
  app->add_option("address", args->address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  return app;
}

void AddStateOption(CLI::App* app, const std::shared_ptr<RecoverArgs>& args) {
  app->add_option("--state", args->state_file, kStateHelp)->type_name("FILE");
  args->network = AddNetworkOptions(*app);
}

}  // namespace

Command AddRestoreCommand(CLI::App& root) {
  auto args = std::make_shared<RecoverArgs>();
  CLI::App* app = AddCommon(
      root, "restore",
      "give the TV its factory home back and bring it to the front; ZentuTV stays installed. "
      "Exits 0 only when the TV confirmed the factory home in front",
      args);
  AddDesktopEditionOption(*app, &args->edition);
  AddStateOption(app, args);
  return Command{app, [args] { return Run(*args, false, "zentutv restore"); }};
}

Command AddUninstallCommand(CLI::App& root) {
  auto args = std::make_shared<RecoverArgs>();
  CLI::App* app = AddCommon(
      root, "uninstall",
      "remove one ZentuTV edition for the TV's current user, once the factory home is in front "
      "and no ZentuTV guard runs. Exits 0 only when the TV confirmed the removal",
      args);
  std::vector<std::string> words;
  for (const auto& [word, code] : EditionWords()) words.push_back(word);
  app->add_option("edition", args->edition, "the installed edition to remove")
      ->required()
      ->type_name("standard|guard|lite|standard-or-guard")
      ->check(CLI::IsMember(words));
  AddStateOption(app, args);
  return Command{app, [args] { return Run(*args, true, "zentutv uninstall"); }};
}

}  // namespace zentutv
