#include "cli/key_command.h"

#include <cstdio>

#include "adb/host_key.h"
#include "cli/exit_status.h"

namespace zentutv {
namespace {

int RunKey() {
  std::optional<RSAKey> key = CopyAuthKey();
  std::optional<Bytes> text = key ? HostPublicKeyText(*key) : std::nullopt;
  if (!text || text->empty()) {
    std::puts(kKeyUnreadable);
    return kExitFailed;
  }
  // The text ends in the zero byte a TV receives; people get it without.
  std::string_view printable = AsText(*text);
  printable.remove_suffix(1);
  std::printf("%.*s\n", static_cast<int>(printable.size()), printable.data());
  return kExitDone;
}

}  // namespace

Command AddKeyCommand(CLI::App& root) {
  CLI::App* app =
      root.add_subcommand("key", "print this computer's ADB public key as a TV lists it");
  return Command{app, RunKey};
}

}  // namespace zentutv
