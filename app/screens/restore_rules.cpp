#include "app/screens/restore_rules.h"

#include "tv/editions.h"

namespace zentutv {

std::string RestoreTargetSubtitle(const ZentuTVDesktopState& state, ZentuTVEdition edition) {
  return state.model() + " · " + std::string(EditionTitle(edition));
}

std::string FactoryHomeText(const std::optional<std::string>& original_home) {
  if (!original_home) return std::string(kRestoreHomeUnknown);
  return original_home->substr(0, original_home->find('/'));
}

RemovalConfirmation RemovalConfirmationFor(bool uninstall) {
  if (uninstall) {
    return {"确认卸载 ZentuTV？",
            "助手会再次核实原厂桌面。卸载会移除当前电视用户的这版 ZentuTV 和应用数据。", "确认卸载",
            true};
  }
  return {"恢复原厂桌面？", "助手会尝试选回原厂桌面、关闭本版 ZentuTV 守护，并核对原厂桌面已显示。",
          "确认恢复", false};
}

RecoveryOutcome RecoveryOutcomeFor(bool uninstall, bool success, const std::string& message) {
  RecoveryOutcome outcome;
  outcome.ready = success && !uninstall;
  outcome.buttons.restore = !(success && uninstall);
  outcome.buttons.remove = outcome.ready;
  outcome.result = {true, message, success ? Tone::kAccent : Tone::kCaution};
  return outcome;
}

}  // namespace zentutv
