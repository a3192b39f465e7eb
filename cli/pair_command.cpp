#include "cli/pair_command.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "adb/pair_wireless.h"
#include "cli/connect_command.h"
#include "cli/exit_status.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"

namespace zentutv {
namespace {

constexpr char kUsage[] = "usage: zentutv pair HOST:PAIRPORT CODE [--connect PORT]\n";

struct PairArgs {
  std::string host;
  int64_t pair_port = 0;
  std::string code;
  std::optional<int64_t> connect_port;
};

bool ParsePort(const std::string& text, int64_t* port) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *port);
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<PairArgs> Parse(std::span<const std::string> args) {
  PairArgs parsed;
  if (args.size() != 2 && args.size() != 4) return std::nullopt;
  if (!SplitHostPort(args[0], &parsed.host, &parsed.pair_port)) return std::nullopt;
  parsed.code = args[1];
  if (args.size() == 4) {
    int64_t port = 0;
    if (args[2] != "--connect" || !ParsePort(args[3], &port)) return std::nullopt;
    parsed.connect_port = port;
  }
  return parsed;
}

}  // namespace

int RunPairCommand(std::span<const std::string> args) {
  std::optional<PairArgs> parsed = Parse(args);
  if (!parsed) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    ZentuTVPairWireless(parsed->host, parsed->pair_port, SecretBytes(AsBytes(parsed->code)),
                        PrintProgress,
                        [finish, host = parsed->host, connect_port = parsed->connect_port](
                            bool ok, const std::string& message) {
                          if (!ok || !connect_port) {
                            std::printf("%s\n", message.c_str());
                            finish(ok ? kExitDone : kExitFailed);
                            return;
                          }
                          std::fprintf(stderr, "%s\n", message.c_str());
                          ConnectAndPrint(host, *connect_port, finish);
                        });
  });
}

}  // namespace zentutv
