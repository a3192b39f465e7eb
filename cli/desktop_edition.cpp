#include "cli/desktop_edition.h"

#include <cstdio>
#include <optional>

#include "cli/exit_status.h"
#include "cli/progress_printer.h"
#include "tv/read_desktop_state.h"

namespace zentutv {
namespace {

struct EditionName {
  const char* name;
  ZentuTVEdition edition;
};

constexpr EditionName kEditionNames[] = {{"standard", ZentuTVEditionStandard},
                                         {"guard", ZentuTVEditionGuard},
                                         {"lite", ZentuTVEditionLite},
                                         {"standard-or-guard", ZentuTVEditionStandardOrGuard}};

}  // namespace

void AddDesktopEditionOption(CLI::App& command, std::string* name) {
  std::vector<std::string> names;
  for (const EditionName& entry : kEditionNames) names.emplace_back(entry.name);
  command
      .add_option("--edition", *name,
                  "the installed edition to act on (default: the first one the TV has)")
      ->check(CLI::IsMember(names))
      ->type_name("EDITION");
}

void WithDesktopEdition(const std::string& host, int64_t port, const std::string& name,
                        std::function<void(ZentuTVEdition)> use, std::function<void(int)> finish,
                        SayMessage say) {
  if (!say) say = [](const std::string& message) { std::printf("%s\n", message.c_str()); };
  for (const EditionName& entry : kEditionNames) {
    if (name == entry.name) return use(entry.edition);
  }
  ZentuTVReadDesktopState(
      host, port, PrintProgress,
      [use = std::move(use), finish = std::move(finish), say = std::move(say)](
          std::optional<ZentuTVDesktopState> state, std::optional<std::string> message) {
        if (!state || state->editions().empty()) {
          say(state ? std::string(kNoEditionInstalled) : message.value_or(""));
          finish(kExitFailed);
          return;
        }
        use(state->editions().front());
      });
}

}  // namespace zentutv
