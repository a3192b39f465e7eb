#include "tools/tvsim/adbd/exec_service.h"

#include <charconv>
#include <optional>
#include <vector>

#include "tools/tvsim/adbd/shell_service.h"
#include "tools/tvsim/adbd/shell_words.h"
#include "tools/tvsim/adbd/streamed_install_service.h"

namespace tvsim {
namespace {

constexpr std::string_view kExec = "exec:";
constexpr std::string_view kAbbExec = "abb_exec:";

struct StreamedInstall {
  std::vector<std::string> options;  // every argument but "-S SIZE"
  uint64_t size = 0;
};

std::optional<uint64_t> ParseSize(std::string_view text) {
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

// "cmd package install [OPTION...] -S SIZE [OPTION...]"
std::optional<StreamedInstall> AsStreamedInstall(const std::vector<std::string>& words) {
  if (words.size() < 5 || words[0] != "cmd" || words[1] != "package" || words[2] != "install") {
    return std::nullopt;
  }
  StreamedInstall install;
  bool sized = false;
  for (size_t i = 3; i < words.size(); ++i) {
    if (words[i] == "-S" && i + 1 < words.size() && !sized) {
      const std::optional<uint64_t> size = ParseSize(words[++i]);
      if (!size) return std::nullopt;
      install.size = *size;
      sized = true;
    } else {
      install.options.push_back(words[i]);
    }
  }
  if (!sized) return std::nullopt;
  return install;
}

// The words of "abb_exec:": the binder service and its arguments, NUL-separated.
std::vector<std::string> AbbWords(std::string_view rest) {
  std::vector<std::string> words{"cmd"};
  for (size_t start = 0;;) {
    const size_t zero = rest.find('\0', start);
    words.emplace_back(rest.substr(start, zero - start));
    if (zero == std::string_view::npos) break;
    start = zero + 1;
  }
  return words;
}

std::string ShellLine(const std::vector<std::string>& words) {
  std::string line = words.front();
  for (size_t i = 1; i < words.size(); ++i) line += " " + QuoteShellWord(words[i]);
  return line;
}

}  // namespace

bool IsExecService(std::string_view name) {
  return name.starts_with(kExec) || name.starts_with(kAbbExec);
}

std::unique_ptr<StreamService> OpenExecService(std::string_view name, const Device& device,
                                               const Faults& faults, bool aimed, std::string* why) {
  std::optional<std::vector<std::string>> words;
  std::string command;
  if (name.starts_with(kAbbExec)) {
    words = AbbWords(name.substr(kAbbExec.size()));
    command = ShellLine(*words);
  } else {
    command = std::string(name.substr(kExec.size()));
    words = SplitShellWords(command);
  }
  if (const std::optional<StreamedInstall> install =
          words ? AsStreamedInstall(*words) : std::nullopt) {
    return StreamedInstallService::Start(device, faults, aimed, install->options, install->size,
                                         why);
  }
  std::optional<ShellProcess> process = device.StartShell(command, why);
  if (!process) return nullptr;
  return std::make_unique<ShellService>(std::move(*process), faults, aimed);
}

}  // namespace tvsim
