#include "cli/pair_command.h"

#include <openssl/mem.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "adb/pair_wireless.h"
#include "cli/connect_command.h"
#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"

namespace zentutv {
namespace {

struct PairArgs {
  std::string address;
  std::string host;
  int64_t pair_port = 0;
  std::string code;  // as the parser stored it; wiped once copied into `secret_code`
  std::optional<int64_t> connect_port;
};

// The code leaves the parser's string for wiped storage before anything else runs.
SecretBytes TakeCode(std::string& code) {
  SecretBytes secret(AsBytes(code));
  OPENSSL_cleanse(code.data(), code.size());
  code.clear();
  return secret;
}

int RunPair(PairArgs& given, const CLI::Option& connect_option, int64_t connect_port) {
  SecretBytes secret_code = TakeCode(given.code);
  std::optional<PairArgs> parsed = given;
  if (!SplitHostPort(given.address, &parsed->host, &parsed->pair_port)) return kExitUsage;
  if (connect_option.count() > 0) parsed->connect_port = connect_port;
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    ZentuTVPairWireless(parsed->host, parsed->pair_port, std::move(secret_code), PrintProgress,
                        [finish, host = parsed->host, connect_port = parsed->connect_port](
                            bool ok, const std::string& message) {
                          if (!ok || !connect_port) {
                            std::printf("%s\n", message.c_str());
                            finish(ok ? kExitDone : kExitFailed);
                            return;
                          }
                          std::fprintf(stderr, "%s\n", message.c_str());
                          ConnectAndPrint(host, *connect_port, false, finish);
                        });
  });
}

}  // namespace

Command AddPairCommand(CLI::App& root) {
  struct Given {
    PairArgs args;
    int64_t connect_port = 0;
  };
  auto given = std::make_shared<Given>();
  CLI::App* app = root.add_subcommand(
      "pair", "pair with the TV's wireless debugging by the six-digit code it shows");
  app->add_option("address", given->args.address, "the TV's pairing address and port")
      ->required()
      ->type_name("HOST:PAIRPORT")
      ->check(HostPortValidator());
  app->add_option("code", given->args.code, "the pairing code the TV shows")->required();
  CLI::Option* connect =
      app->add_option("--connect", given->connect_port,
                      "after pairing, connect to this wireless debugging port of the same TV")
          ->type_name("PORT")
          ->check(CLI::Range(int64_t{1}, int64_t{65535}));
  return Command{app,
                 [given, connect] { return RunPair(given->args, *connect, given->connect_port); }};
}

}  // namespace zentutv
