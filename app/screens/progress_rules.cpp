#include "app/screens/progress_rules.h"

#include <algorithm>
#include <charconv>

#include "app/screens/guard_details_rules.h"
#include "platform/matches.h"

namespace zentutv {
namespace {

constexpr char kPercentPattern[] = "[0-9]{1,3}(?=%)";
constexpr char kLineBreak = '\n';

}  // namespace

std::optional<double> TransferFraction(std::string_view text) {
  const std::optional<std::string> digits = FirstMatch(std::string(text), kPercentPattern);
  if (!digits) return std::nullopt;
  int percent = 0;
  const auto [end, error] =
      std::from_chars(digits->data(), digits->data() + digits->size(), percent);
  if (error != std::errc() || end != digits->data() + digits->size()) return std::nullopt;
  return std::min(percent, 100) / 100.0;
}

bool InstallsPickedFile(const ZentuTVInstallPackage& package) {
  return package.source == kSourceLocal;
}

FinishLook FinishLookFor(bool installed) {
  if (installed) return {std::string(kProgressInstalled), false, false};
  return {std::string(kProgressNotInstalled), true, true};
}

std::string SetHomeFollowUpText(std::string_view install_message, std::string_view action_text) {
  return std::string(install_message) + "\n\n" + std::string(action_text);
}

std::optional<ZentuTVEdition> FollowUpGuardEdition(
    ZentuTVEdition package_edition, const std::vector<ZentuTVEdition>& guard_candidates) {
  const auto offered = [&guard_candidates](ZentuTVEdition edition) {
    return std::find(guard_candidates.begin(), guard_candidates.end(), edition) !=
           guard_candidates.end();
  };
  if (offered(package_edition)) return package_edition;
  if (package_edition != ZentuTVEditionLite && offered(ZentuTVEditionStandardOrGuard)) {
    return ZentuTVEditionStandardOrGuard;
  }
  return std::nullopt;
}

std::string NoGuardFollowUpText(std::string_view install_message,
                                const std::optional<std::string>& read_message) {
  return SetHomeFollowUpText(install_message,
                             read_message.value_or(std::string(kProgressSeeGuard)));
}

std::string GuardFollowUpText(std::string_view install_message,
                              const std::vector<ZentuTVGuardPermissionResult>& results,
                              const std::optional<std::string>& batch_text) {
  std::string text(install_message);
  for (const ZentuTVGuardPermissionResult& result : results) {
    text += kLineBreak;
    text += GuardResultLine(result);
  }
  if (batch_text && !batch_text->empty()) text += kLineBreak + *batch_text;
  text += kLineBreak;
  text += kProgressGuardOnTV;
  return text;
}

int ReturnTargetIndex(const std::vector<bool>& is_desktop_options) {
  for (int i = static_cast<int>(is_desktop_options.size()) - 1; i >= 0; --i) {
    if (is_desktop_options[static_cast<size_t>(i)]) return i;
  }
  return 0;
}

}  // namespace zentutv
