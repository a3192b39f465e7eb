#pragma once

// What the desktop options screen decides, apart from its widgets: the device card, the
// edition shown, the rows of the desktop settings, which controls take input while busy, the
// status line after a read or an action, and the TV details. Pure functions over a desktop
// state; main thread by use, safe from any.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/screens/screen_tone.h"
#include "tv/desktop_action.h"
#include "tv/desktop_state.h"

namespace zentutv {

inline constexpr std::string_view kDesktopTitle = "这台电视";
inline constexpr std::string_view kDesktopMore = "更多";
inline constexpr std::string_view kDesktopTVDetails = "电视信息";
inline constexpr std::string_view kDesktopRefresh = "刷新状态";
inline constexpr std::string_view kDesktopDisconnect = "断开连接";
inline constexpr std::string_view kDesktopInstall = "安装 ZentuTV";
inline constexpr std::string_view kDesktopDefaultName = "电视";
inline constexpr std::string_view kDesktopConnecting = "正在连接";
inline constexpr std::string_view kDesktopConnected = "已连接";
inline constexpr std::string_view kDesktopDisconnected = "待连接";
inline constexpr std::string_view kDesktopPreparing = "正在准备连接。";
inline constexpr std::string_view kDesktopReading =
    "正在连接电视。若电视弹出调试授权，请用遥控器选择「允许」。";
inline constexpr std::string_view kDesktopReadFailed = "暂时无法读取电视状态。";
inline constexpr std::string_view kDesktopConnectedAnnouncement = "已连接电视";
inline constexpr std::string_view kDesktopActing = "正在与电视通信…";
inline constexpr std::string_view kDesktopNotInstalled = "尚未安装 ZentuTV";
inline constexpr std::string_view kDesktopDonate = "打赏";
inline constexpr std::string_view kDesktopRestore = "恢复与卸载";
inline constexpr std::string_view kDesktopSettingsHeading = "桌面设置";
inline constexpr std::string_view kDesktopEditionMenu = "选择已安装版本";
inline constexpr std::string_view kDesktopHomeTitle = "默认桌面";
inline constexpr std::string_view kDesktopHomeSet = "已设为默认桌面";
inline constexpr std::string_view kDesktopHomeOffered = "设为系统默认桌面";
inline constexpr std::string_view kDesktopHomeOnTV = "需在电视上设置";
inline constexpr std::string_view kDesktopGuardTitle = "桌面守护";
inline constexpr std::string_view kDesktopGuardOn = "无障碍已开启";
inline constexpr std::string_view kDesktopGuardOff = "无障碍未开启";
inline constexpr std::string_view kDesktopGuardUnknown = "无障碍状态待核实";
// The title of the alert after any action but a successful set-home.
inline constexpr std::string_view kDesktopActionAlertTitle = "默认桌面";

// "HOST:PORT", as the screens write a TV's address.
std::string HostPortText(std::string_view host, int64_t port);

// The device card for a read's outcome (none: the read failed).
struct DeviceCard {
  std::string name;
  std::string connection;
  Tone connectionTone = Tone::kAccent;  // the status dot takes the same
  std::string hardware;
  // The installed line, the install button and the settings show only with a state.
  bool showsState = false;
  bool operator==(const DeviceCard&) const = default;
};
DeviceCard DeviceCardFor(const ZentuTVDesktopState* state, std::string_view host, int64_t port);

// The edition shown: `current` while the state still lists it, else the first installed one,
// else -1.
ZentuTVEdition ShownEdition(const ZentuTVDesktopState& state, ZentuTVEdition current);

// The installed line for the shown edition (-1: nothing installed).
std::string InstalledLine(const ZentuTVDesktopState& state, ZentuTVEdition edition);

// One row of the settings column.
struct DesktopRow {
  std::string title;
  std::string subtitle;
  Tone subtitleTone = Tone::kSecondary;
  bool operator==(const DesktopRow&) const = default;
};

struct EditionChoice {
  ZentuTVEdition edition = -1;
  std::string title;
  bool operator==(const EditionChoice&) const = default;
};

// The desktop controls of one installed edition.
struct DesktopSettings {
  std::string editionTitle;
  std::vector<EditionChoice> editionMenu;  // empty unless two or more editions are installed
  DesktopRow home;
  ZentuTVDesktopAction homeAction = ZentuTVDesktopActionOpenHomeSettings;
  std::optional<DesktopRow> guard;  // only where the edition offers a guard
  bool operator==(const DesktopSettings&) const = default;
};
DesktopSettings DesktopSettingsFor(const ZentuTVDesktopState& state, ZentuTVEdition edition);

// Which controls take input.
struct DesktopControls {
  bool refresh = true;  // the footer's and the toolbar's
  bool disconnect = true;
  bool install = false;
  bool settingsTouchable = true;
  double settingsOpacity = 1.0;
  bool operator==(const DesktopControls&) const = default;
};
DesktopControls DesktopControlsFor(bool busy, bool has_state);

// The status while a read runs: the given text, else the reading text. Progress lines replace
// it only when no text was given.
StatusLine ReadingStatus(const std::optional<std::string>& text);
// The status once a read ended.
StatusLine ReadStatus(bool has_state, const std::optional<std::string>& text,
                      const std::optional<std::string>& message);
// What is announced after a read: the status text, or the connected text when it is empty.
std::string ReadAnnouncement(const StatusLine& status);

// After an action: the status, and whether the state is read again (a successful set-home,
// its message kept as the status) instead of showing the message in an alert.
struct ActionOutcome {
  StatusLine status;
  bool rereads = false;
  bool operator==(const ActionOutcome&) const = default;
};
StatusLine ActingStatus();
ActionOutcome ActionOutcomeFor(ZentuTVDesktopAction action, bool success,
                               const std::string& message);

// The TV details alert's message: model, address and hardware summary, or the address alone.
std::string TVDetailsText(const ZentuTVDesktopState* state, std::string_view host, int64_t port);

}  // namespace zentutv
