#include "cli/connect_command.h"

#include <charconv>
#include <cstdio>

#include "adb/shell_query.h"
#include "cli/exit_status.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "platform/matches.h"
#include "tv/operation_runner.h"

namespace zentutv {
namespace {

constexpr char kUnreadable[] = "无法读取电视的型号和 Android 版本。";

struct TVIdentity {
  std::string model;
  std::string sdk;
};

void ReadIdentity(TVLink& link, const Progress&, std::optional<TVIdentity>& result,
                  OperationOutcome& outcome) {
  std::optional<std::string> model = SuccessfulQuery(link, "getprop ro.product.model", 5, 1024);
  std::optional<std::string> sdk = SuccessfulQuery(link, "getprop ro.build.version.sdk", 5, 256);
  if (!model || !Matches(sdk, "\\A[0-9]{1,3}\\z")) {
    outcome.message = kUnreadable;
    return;
  }
  result = TVIdentity{*model, *sdk};
  outcome.ok = true;
}

}  // namespace

bool SplitHostPort(const std::string& text, std::string* host, int64_t* port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, *port);
  if (error != std::errc() || end != last) return false;
  *host = text.substr(0, colon);
  return true;
}

void ConnectAndPrint(const std::string& host, int64_t port, std::function<void(int)> finish) {
  RunTVDesktopOperation<TVIdentity>(
      host, port, PrintProgress, ReadIdentity,
      [finish](std::optional<TVIdentity> identity, const OperationOutcome& outcome) {
        if (!outcome.ok || !identity) {
          std::printf("%s\n", outcome.message.value_or(kUnreadable).c_str());
          finish(kExitFailed);
          return;
        }
        std::printf("型号：%s\nAndroid API：%s\n", identity->model.c_str(), identity->sdk.c_str());
        finish(kExitDone);
      });
}

int RunConnectCommand(std::span<const std::string> args) {
  std::string host;
  int64_t port = 0;
  if (args.size() != 1 || !SplitHostPort(args[0], &host, &port)) {
    std::fputs("usage: zentutv connect HOST:PORT\n", stderr);
    return kExitUsage;
  }
  return RunMainLoopUntilFinished(
      [&](std::function<void(int)> finish) { ConnectAndPrint(host, port, std::move(finish)); });
}

}  // namespace zentutv
