#include "tv/uninstall_proof.h"

#include "platform/matches.h"
#include "platform/trim.h"

namespace zentutv {
namespace {

constexpr char kCleanListPattern[] = "\\A(?:package:[A-Za-z0-9._]+\\s*)*\\z";

bool ListsPackage(std::string_view list, std::string_view package) {
  const std::string wanted = "package:" + std::string(package);
  while (!list.empty()) {
    const size_t end = list.find('\n');
    if (TrimBlanks(list.substr(0, end)) == wanted) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

bool UninstallConfirmed(const std::optional<std::string>& uninstall_output,
                        const std::optional<std::string>& list_output, std::string_view package) {
  if (uninstall_output != "Success") return false;
  if (!Matches(list_output, kCleanListPattern)) return false;
  return !ListsPackage(*list_output, package);
}

}  // namespace zentutv
