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
                        std::function<void(ZentuTVEdition)> use, std::function<void(int)> finish) {
  for (const EditionName& entry : kEditionNames) {
    if (name == entry.name) return use(entry.edition);
  }
  ZentuTVReadDesktopState(
      host, port, PrintProgress,
      [use = std::move(use), finish = std::move(finish)](std::optional<ZentuTVDesktopState> state,
                                                         std::optional<std::string> message) {
        if (!state || state->editions().empty()) {
          std::printf("%s\n", state ? kNoEditionInstalled : message.value_or("").c_str());
          finish(kExitFailed);
          return;
        }
        use(state->editions().front());
      });
}

}  // namespace zentutv
