#include "cli/discover_command.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/json_output.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "cli/terminal_text.h"
#include "tv/discovery.h"

namespace zentutv {
namespace {

struct DiscoverArgs {
  int seconds = 12;
  bool json = false;
};

// The install home screen's label of each service kind.
const char* KindLabel(int64_t kind) {
  switch (kind) {
    case 1:
      return "无线调试";
    case 2:
      return "无线配对";
    default:
      return "传统调试";
  }
}

void PrintText(const std::vector<ZentuDiscoveredTV>& tvs, const std::string& message) {
  for (const ZentuDiscoveredTV& tv : tvs) {
    std::printf("%s\t%s · %s:%lld\n", ShowTVText(tv.name()).c_str(), KindLabel(tv.serviceKind()),
                tv.host().c_str(), static_cast<long long>(tv.port()));
  }
  std::printf("%s\n", message.c_str());
}

void PrintJSON(const std::vector<ZentuDiscoveredTV>& tvs, const std::string& message) {
  nlohmann::json list = nlohmann::json::array();
  for (const ZentuDiscoveredTV& tv : tvs) {
    list.push_back({{"name", tv.name()},
                    {"host", tv.host()},
                    {"port", tv.port()},
                    {"serviceKind", tv.serviceKind()}});
  }
  std::printf("%s\n", TerminalSafeJSON({{"tvs", list}, {"message", message}}).c_str());
}

int RunDiscover(const DiscoverArgs& args) {
  ZentuDiscovery discovery(MakeAvahiDNSSD());
  std::string last_status;
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    auto update = [&, finish](const std::vector<ZentuDiscoveredTV>& tvs,
                              const std::string& message) {
      // The search has stopped before its last report.
      if (!discovery.IsSearching()) {
        args.json ? PrintJSON(tvs, message) : PrintText(tvs, message);
        finish(message == kCannotSearchMessage ? kExitFailed : kExitDone);
        return;
      }
      if (message != last_status) PrintProgress(message);
      last_status = message;
    };
    discovery.StartWithUpdate(update, std::chrono::seconds(args.seconds));
  });
}

}  // namespace

Command AddDiscoverCommand(CLI::App& root) {
  auto args = std::make_shared<DiscoverArgs>();
  CLI::App* app = root.add_subcommand("discover", "search the local network for nearby TVs");
  app->add_option("--seconds", args->seconds, "how long to search, 1 to 60 (default 12)")
      ->check(CLI::Range(1, 60));
  app->add_flag("--json", args->json, "print one JSON object: tvs, message");
  return Command{app, [args] { return RunDiscover(*args); }};
}

}  // namespace zentutv
