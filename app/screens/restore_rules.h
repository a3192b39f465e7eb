#pragma once

// What the restore screen decides, apart from its widgets: the target's subtitle, the factory
// home line, the two confirmations, and which buttons take input before, during and after a
// recovery. Pure; main thread by use.

#include <optional>
#include <string>
#include <string_view>

#include "app/screens/screen_tone.h"
#include "tv/desktop_state.h"

namespace zentutv {

inline constexpr std::string_view kRestoreTitle = "恢复与卸载";
inline constexpr std::string_view kRestoreIntro = "先恢复并检查原厂桌面，再决定是否卸载 ZentuTV。";
inline constexpr std::string_view kRestoreHomeHeading = "原厂桌面";
inline constexpr std::string_view kRestoreHomeUnknown = "待在电视系统中确认";
inline constexpr std::string_view kRestoreKeepsData = "恢复原厂桌面时会保留 ZentuTV 和它的数据。";
inline constexpr std::string_view kRestoreButton = "恢复并检查桌面";
inline constexpr std::string_view kRestoreRemove = "卸载这版 ZentuTV";
inline constexpr std::string_view kRestoreChecking = "正在核对电视状态…";
inline constexpr std::string_view kRestoreCancel = "取消";

// "model · edition title".
std::string RestoreTargetSubtitle(const ZentuTVDesktopState& state, ZentuTVEdition edition);
// The factory home's package (the component before "/"), or the pending text without one.
std::string FactoryHomeText(const std::optional<std::string>& original_home);

// Which of the two buttons take input.
struct RestoreButtons {
  bool restore = true;
  bool remove = false;
  bool operator==(const RestoreButtons&) const = default;
};
inline constexpr RestoreButtons kRestoreButtonsAtStart{true, false};
inline constexpr RestoreButtons kRestoreButtonsWhileBusy{false, false};

// Whether a tap asks for confirmation: never while busy; an uninstall only once `ready`.
inline bool RestoreMayConfirm(bool busy, bool ready, bool uninstall) {
  return !busy && (!uninstall || ready);
}

struct RemovalConfirmation {
  std::string title;
  std::string message;
  std::string confirm;
  bool destructive = false;
};
RemovalConfirmation RemovalConfirmationFor(bool uninstall);

// After a recovery: `ready` (a restore succeeded here), the buttons and the result line.
struct RecoveryOutcome {
  bool ready = false;
  RestoreButtons buttons;
  StatusLine result;
  bool operator==(const RecoveryOutcome&) const = default;
};
RecoveryOutcome RecoveryOutcomeFor(bool uninstall, bool success, const std::string& message);

}  // namespace zentutv
