#include "install/tv_architectures.h"

#include <optional>
#include <string_view>

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "platform/trim.h"

namespace zentutv {
namespace {

constexpr int kAbiQuerySeconds = 6;
constexpr size_t kAbiListBytes = 1024;
constexpr size_t kSingleBytes = 128;
constexpr char kABIPattern[] = "\\A[A-Za-z0-9_-]{1,32}\\z";

// The ABI list, or "primary,secondary" from the older single properties.
std::string ABIText(TVLink& link) {
  std::optional<std::string> list =
      SuccessfulQuery(link, "getprop ro.product.cpu.abilist", kAbiQuerySeconds, kAbiListBytes);
  if (list && !list->empty()) return *list;
  const std::string primary =
      SuccessfulQuery(link, "getprop ro.product.cpu.abi", kAbiQuerySeconds, kSingleBytes)
          .value_or("");
  const std::string secondary =
      SuccessfulQuery(link, "getprop ro.product.cpu.abi2", kAbiQuerySeconds, kSingleBytes)
          .value_or("");
  return primary + "," + secondary;
}

}  // namespace

std::set<std::string> TVInstallArchitectures(TVLink& link) {
  const std::string text = ABIText(link);
  std::set<std::string> abis;
  std::string_view rest = text;
  while (true) {
    const size_t comma = rest.find(',');
    const std::string piece(TrimBlanks(rest.substr(0, comma)));
    if (piece != "unknown" && Matches(piece, kABIPattern)) abis.insert(piece);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return abis;
}

}  // namespace zentutv
