#include "cli/connect_command.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "adb/shell_query.h"
#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/json_output.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "cli/terminal_text.h"
#include "platform/matches.h"
#include "tv/operation_runner.h"

namespace zentutv {
namespace {

constexpr char kUnreadable[] = "无法读取电视的型号和 Android 版本。";

struct TVIdentity {
  std::string model;
  int api_level = 0;
};

struct ConnectArgs {
  std::string address;
  bool json = false;
};

void ReadIdentity(TVLink& link, const Progress&, std::optional<TVIdentity>& result,
                  OperationOutcome& outcome) {
  std::optional<std::string> model = SuccessfulQuery(link, "getprop ro.product.model", 5, 1024);
  std::optional<std::string> sdk = SuccessfulQuery(link, "getprop ro.build.version.sdk", 5, 256);
  if (!model || !Matches(sdk, "\\A[0-9]{1,3}\\z")) {
    outcome.message = kUnreadable;
    return;
  }
  int api_level = 0;
  std::from_chars(sdk->data(), sdk->data() + sdk->size(), api_level);
  outcome.ok = true;
  if (AbandonIfLinkLost(link, outcome, kUnreadable)) return;
  result = TVIdentity{*model, api_level};
}

void PrintText(const std::optional<TVIdentity>& identity, const std::string& message) {
  if (!identity) {
    std::printf("%s\n", message.c_str());
    return;
  }
  std::printf("型号：%s\nAndroid API：%d\n", ShowTVText(identity->model).c_str(),
              identity->api_level);
}

void PrintJSON(const std::optional<TVIdentity>& identity, const std::string& message) {
  nlohmann::json object = {{"model", nullptr}, {"androidAPI", nullptr}, {"message", message}};
  if (identity) {
    object["model"] = identity->model;
    object["androidAPI"] = identity->api_level;
    object["message"] = nullptr;
  }
  std::printf("%s\n", TerminalSafeJSON(object).c_str());
}

int RunConnect(const ConnectArgs& args) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    ConnectAndPrint(host, port, args.json, std::move(finish));
  });
}

}  // namespace

void ConnectAndPrint(const std::string& host, int64_t port, bool json,
                     std::function<void(int)> finish) {
  RunTVDesktopOperation<TVIdentity>(
      host, port, PrintProgress, ReadIdentity,
      [finish, json](std::optional<TVIdentity> identity, const OperationOutcome& outcome) {
        if (!outcome.ok) identity.reset();
        const std::string message = identity ? "" : outcome.message.value_or(kUnreadable);
        json ? PrintJSON(identity, message) : PrintText(identity, message);
        finish(identity ? kExitDone : kExitFailed);
      });
}

Command AddConnectCommand(CLI::App& root) {
  auto args = std::make_shared<ConnectArgs>();
  CLI::App* app = root.add_subcommand(
      "connect", "connect and authorize, then show the TV's model and Android API level");
  app->add_option("address", args->address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  app->add_flag("--json", args->json, "print one JSON object: model, androidAPI, message");
  return Command{app, [args] { return RunConnect(*args); }};
}

}  // namespace zentutv
