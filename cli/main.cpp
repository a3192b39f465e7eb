// zentutv: the command-line front end. The final message goes to stdout, progress texts to
// stderr as they arrive; exit status 0 done, 1 failed, 2 usage.

#include <cstdio>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/interrupt_signals.h"
#include "platform/kv_store.h"

int main(int argc, char** argv) {
  // First, so that every thread made later leaves the signals to the one that takes them.
  zentutv::HandleInterruptSignals();
  // Before any store is used: a damaged settings file is kept aside, and the user hears where.
  zentutv::SetKVMovedAsideNotice(
      [](const std::filesystem::path&, const std::filesystem::path& kept) {
        std::fprintf(stderr, "设置文件已损坏，已另存为 %s\n", kept.c_str());
      });
  return zentutv::ExitStatusAfterSignals(zentutv::RunCommandLine(argc, argv));
}
