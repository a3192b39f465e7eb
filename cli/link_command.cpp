#include "cli/link_command.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

constexpr std::string_view kNoLink = "还没有保存电视设置链接。";
constexpr std::string_view kCannotRead = "无法读取钥匙串中保存的电视设置链接，请解锁后重试。";
constexpr std::string_view kCannotForget = "无法删除保存的电视设置链接，请解锁钥匙串后重试。";

struct LinkArgs {
  std::string text;
  std::string candidate;
};

void PrintLine(std::string_view text) {
  std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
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

// A locked keychain is told apart from one without a link. A stored text that no longer passes
// the link rules counts as no link, as it does everywhere else.
int Show() {
  EndpointRead read = ZentuTVReadEndpointStatus(SystemKeychain());
  if (read.status != KeychainStatus::kSuccess && read.status != KeychainStatus::kItemNotFound) {
    PrintLine(kCannotRead);
    return kExitFailed;
  }
  if (!read.endpoint) {
    PrintLine(kNoLink);
    return kExitFailed;
  }
  PrintLine(*read.endpoint);
  return kExitDone;
}

// Done only when the item is known to be gone: a locked keychain also reads as no link, and
// that must not pass for a removal.
int Forget() {
  Keychain& keychain = SystemKeychain();
  ZentuTVForgetEndpoint(keychain);
  if (ZentuTVReadEndpointStatus(keychain).status != KeychainStatus::kItemNotFound) {
    PrintLine(kCannotForget);
    return kExitFailed;
  }
  return kExitDone;
}

// A required word of a `link` subcommand: its name, how help shows it, where it goes.
struct Operand {
  const char* name;
  const char* shown;
  std::string* target;
};

// One `link` subcommand taking the words of `operands`, in order.
CLI::App* AddAction(CLI::App& link, const char* name, const char* description,
                    const std::vector<Operand>& operands) {
  CLI::App* action = link.add_subcommand(name, description);
  for (const Operand& operand : operands)
    action->add_option(operand.name, *operand.target)->required()->type_name(operand.shown);
  return action;
}

}  // namespace

Command AddLinkCommand(CLI::App& root) {
  auto args = std::make_shared<LinkArgs>();
  CLI::App* link = root.add_subcommand("link", "check, save, show or forget the TV settings link");
  link->require_subcommand(1);
  const std::vector<std::pair<CLI::App*, std::function<int()>>> actions = {
      {AddAction(*link, "parse", "print the settings link found in TEXT",
                 {{"text", "TEXT", &args->text}}),
       [args] { return Parse(args->text); }},
      {AddAction(
           *link, "same-origin", "whether CANDIDATE stays within the link ENDPOINT",
           {{"endpoint", "ENDPOINT", &args->text}, {"candidate", "CANDIDATE", &args->candidate}}),
       [args] { return SameOrigin(args->text, args->candidate); }},
      {AddAction(*link, "save", "save the settings link found in TEXT in the keychain",
                 {{"text", "TEXT", &args->text}}),
       [args] { return Save(args->text); }},
      {AddAction(*link, "show", "print the saved settings link", {}), Show},
      {AddAction(*link, "forget", "delete the saved settings link", {}), Forget},
  };
  return Command{link, [actions] {
                   for (const auto& [action, run] : actions) {
                     if (action->parsed()) return run();
                   }
                   return kExitUsage;
                 }};
}

}  // namespace zentutv
