#include "cli/link_command.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/exit_status.h"
#include "platform/keychain.h"
#include "settings_link/endpoint_store.h"
#include "settings_link/same_origin.h"
#include "settings_link/settings_endpoint.h"

namespace zentutv {
namespace {

constexpr std::string_view kInvalidLink =
    "这个链接无法打开电视设置。请复制 ZentuTV 电视页面显示的完整链接。";
constexpr std::string_view kCannotSave = "暂时无法保存链接";

constexpr std::string_view kUsageText =
    "usage: zentutv link parse TEXT\n"
    "       zentutv link same-origin ENDPOINT CANDIDATE\n"
    "       zentutv link save TEXT\n"
    "       zentutv link show\n"
    "       zentutv link forget\n";

void PrintLine(std::string_view text) {
  std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
}

int Usage() {
  std::fprintf(stderr, "%.*s", static_cast<int>(kUsageText.size()), kUsageText.data());
  return kExitUsage;
}

int Parse(std::string_view text) {
  std::optional<std::string> endpoint = ZentuTVParseEndpoint(text);
  PrintLine(endpoint ? *endpoint : kInvalidLink);
  return endpoint ? kExitDone : kExitFailed;
}

int SameOrigin(std::string_view endpoint, std::string_view candidate) {
  bool same = ZentuTVSameOrigin(endpoint, candidate);
  PrintLine(same ? "true" : "false");
  return same ? kExitDone : kExitFailed;
}

int Save(std::string_view text) {
  std::optional<std::string> endpoint = ZentuTVParseEndpoint(text);
  if (!endpoint) {
    PrintLine(kInvalidLink);
    return kExitFailed;
  }
  if (!ZentuTVSaveEndpoint(*endpoint, SystemKeychain())) {
    PrintLine(kCannotSave);
    return kExitFailed;
  }
  PrintLine(*endpoint);
  return kExitDone;
}

int Show() {
  std::optional<std::string> endpoint = ZentuTVReadEndpoint(SystemKeychain());
  if (!endpoint) return kExitFailed;
  PrintLine(*endpoint);
  return kExitDone;
}

// Done only when the item is known to be gone: a locked keychain also reads as no link, and
// that must not pass for a removal.
int Forget() {
  Keychain& keychain = SystemKeychain();
  ZentuTVForgetEndpoint(keychain);
  const EndpointItemQuery query = ZentuTVEndpointQuery();
  SecretBytes value;
  KeychainStatus status = keychain.FindPassword(query.service, query.account, &value);
  return status == KeychainStatus::kItemNotFound ? kExitDone : kExitFailed;
}

}  // namespace

int RunLinkCommand(std::span<const std::string> args) {
  if (args.empty()) return Usage();
  const std::string_view command = args[0];
  const size_t operands = args.size() - 1;
  if (command == "parse" && operands == 1) return Parse(args[1]);
  if (command == "same-origin" && operands == 2) return SameOrigin(args[1], args[2]);
  if (command == "save" && operands == 1) return Save(args[1]);
  if (command == "show" && operands == 0) return Show();
  if (command == "forget" && operands == 0) return Forget();
  return Usage();
}

}  // namespace zentutv
