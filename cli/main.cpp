// zentutv: the command-line front end. The final message goes to stdout, progress texts to
// stderr as they arrive; exit status 0 done, 1 failed, 2 usage.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/connect_command.h"
#include "cli/exit_status.h"
#include "cli/key_command.h"
#include "cli/link_command.h"
#include "cli/pair_command.h"

namespace {

constexpr char kUsage[] =
    "usage: zentutv <command> [arguments]\n"
    "commands:\n"
    "  key                   print this computer's ADB public key as a TV lists it\n"
    "  connect HOST:PORT     connect and authorize, then show the TV's model and API level\n"
    "  pair HOST:PORT CODE [--connect PORT]\n"
    "                        pair with the TV's wireless debugging by its six-digit code\n"
    "  link ...              check, save, show or forget the TV settings link\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace zentutv;
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "key") return RunKeyCommand(args);
  if (command == "link") return RunLinkCommand(args);
  if (command == "connect") return RunConnectCommand(args);
  if (command == "pair") return RunPairCommand(args);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}
