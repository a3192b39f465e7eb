#include "cli/state_command.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/json_output.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "cli/terminal_text.h"
#include "tv/read_desktop_state.h"

namespace zentutv {
namespace {

struct StateArgs {
  std::string address;
  bool json = false;
};

// The text for an edition that the edition table does not name.
std::string Title(ZentuTVEdition edition) {
  const std::string_view title = EditionTitle(edition);
  return title.empty() ? "版本 " + std::to_string(edition) : std::string(title);
}

std::string OrNone(const std::optional<std::string>& text) {
  return text ? ShowTVText(*text) : "无";
}

void PrintText(const ZentuTVDesktopState& state) {
  std::printf("型号：%s\n", ShowTVText(state.model()).c_str());
  std::printf("硬件：%s\n", ShowTVText(state.hardwareSummary()).c_str());
  std::printf("Android API：%lld\n", static_cast<long long>(state.androidAPI()));
  std::printf("Android 用户：%lld\n", static_cast<long long>(state.androidUser()));
  if (state.editions().empty()) std::printf("已安装：无\n");
  for (ZentuTVEdition edition : state.editions()) {
    const auto version = state.installedVersions().find(edition);
    std::printf("已安装：%s%s\n", Title(edition).c_str(),
                version == state.installedVersions().end()
                    ? ""
                    : (" " + ShowTVText(version->second)).c_str());
  }
  std::printf("默认桌面：%s\n",
              state.homeEdition() < 0 ? "不是 ZentuTV" : Title(state.homeEdition()).c_str());
  for (ZentuTVEdition edition : state.guardCandidates()) {
    const bool enabled =
        std::count(state.enabledGuards().begin(), state.enabledGuards().end(), edition) > 0;
    std::printf("守护（%s）：%s\n", Title(edition).c_str(),
                !state.guardStateKnown() ? "状态未知" : (enabled ? "已开启" : "未开启"));
  }
  std::printf("原厂桌面：%s\n", OrNone(state.originalHome()).c_str());
  std::printf("电视标识：%s\n", OrNone(state.deviceIdentity()).c_str());
}

nlohmann::json StateJSON(const ZentuTVDesktopState& state) {
  nlohmann::json versions = nlohmann::json::object();
  for (const auto& [edition, version] : state.installedVersions()) {
    versions[std::to_string(edition)] = version;
  }
  auto optional_text = [](const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
  };
  // std::set iterates sorted, so the architectures come out sorted.
  return {{"editions", state.editions()},
          {"homeCandidates", state.homeCandidates()},
          {"guardCandidates", state.guardCandidates()},
          {"enabledGuards", state.enabledGuards()},
          {"homeEdition", state.homeEdition()},
          {"guardStateKnown", state.guardStateKnown()},
          {"model", state.model()},
          {"androidUser", state.androidUser()},
          {"androidAPI", state.androidAPI()},
          {"hardwareSummary", state.hardwareSummary()},
          {"architectures", state.architectures()},
          {"installedVersions", versions},
          {"originalHome", optional_text(state.originalHome())},
          {"deviceIdentity", optional_text(state.deviceIdentity())},
          {"message", nullptr}};
}

void Print(bool json, const std::optional<ZentuTVDesktopState>& state, const std::string& message) {
  if (json) {
    const nlohmann::json object = state ? StateJSON(*state) : nlohmann::json{{"message", message}};
    std::printf("%s\n", TerminalSafeJSON(object).c_str());
  } else if (state) {
    PrintText(*state);
  } else {
    std::printf("%s\n", message.c_str());
  }
}

int RunState(const StateArgs& args) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  const bool json = args.json;
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    ZentuTVReadDesktopState(host, port, PrintProgress,
                            [json, finish](std::optional<ZentuTVDesktopState> state,
                                           std::optional<std::string> message) {
                              Print(json, state, message.value_or(""));
                              finish(state ? kExitDone : kExitFailed);
                            });
  });
}

}  // namespace

Command AddStateCommand(CLI::App& root) {
  auto args = std::make_shared<StateArgs>();
  CLI::App* app = root.add_subcommand(
      "state", "read the TV's ZentuTV editions, default home, guards and factory home");
  app->add_option("address", args->address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  app->add_flag("--json", args->json, "print one JSON object with the state's properties");
  return Command{app, [args] { return RunState(*args); }};
}

}  // namespace zentutv
