#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentutv {

// What the link form and the Manage root decide, apart from their widgets: texts, which button
// is primary, what a submission gives. Pure functions, called on the main thread.

// The link form.
inline constexpr std::string_view kLinkFormTitle = "输入设置链接";
inline constexpr std::string_view kLinkFormHeading = "在电视打开「手机扫码」";
inline constexpr std::string_view kLinkFormBody =
    "将电视页面上的完整链接粘贴到这里。请确认 iPhone 和电视在同一家庭网络。";
inline constexpr std::string_view kLinkFormFieldHeading = "电视设置链接";
inline constexpr std::string_view kLinkFormPlaceholder = "http://电视地址:端口/…";
inline constexpr std::string_view kLinkFormFieldName = "电视设置链接";
inline constexpr std::string_view kLinkFormPasteName = "粘贴设置链接";
inline constexpr std::string_view kLinkFormSubmit = "保存并打开";
inline constexpr std::string_view kLinkFormError =
    "这个链接无法打开电视设置。请复制 ZentuTV 电视页面显示的完整链接。";

// A submission of the field's text: the normalized link, or the error to show and announce.
struct LinkSubmission {
  std::optional<std::string> endpoint;
  std::string error;
  bool operator==(const LinkSubmission&) const = default;
};
LinkSubmission SubmitLinkText(std::string_view text);

// The Manage root.
inline constexpr std::string_view kManageTitle = "管理 ZentuTV";
inline constexpr std::string_view kManageSavedHeading = "已保存的电视";
inline constexpr std::string_view kManageOpenSaved = "打开电视设置";
inline constexpr std::string_view kManageSavedActions = "管理已保存的链接";
inline constexpr std::string_view kManageBindBody =
    "先在电视启动 ZentuTV，从控制中心打开「手机扫码」。";
inline constexpr std::string_view kManageScan = "扫描电视二维码";
inline constexpr std::string_view kManageTypeLink = "输入设置链接";
inline constexpr std::string_view kManagePrivacy =
    "设置链接仅保存在这台 iPhone 上。打开电视设置无需开启 ADB。";
inline constexpr std::string_view kManageDesktopHeading = "默认桌面与守护";
inline constexpr std::string_view kManageDesktopBody =
    "已安装 ZentuTV？打开电视网络调试后，可连接并设置。";
inline constexpr std::string_view kManageGoInstall = "前往安装与调试";
inline constexpr std::string_view kHeroCaption = "管理电视桌面";
inline constexpr std::string_view kHeroHeading = "手机上的电视设置";
inline constexpr std::string_view kHeroBody =
    "扫描电视显示的二维码，或粘贴设置链接。保存后，下次可以直接打开。";

// Alerts and the action sheet of the root.
inline constexpr std::string_view kCancel = "取消";
inline constexpr std::string_view kConfirmBindTitle = "绑定这台电视？";
inline constexpr std::string_view kConfirmBindSave = "保存并打开";
inline constexpr std::string_view kSaveFailedTitle = "暂时无法保存链接";
inline constexpr std::string_view kSaveFailedMessage =
    "可以先打开一次。下次管理时请重新扫码或输入链接。";
inline constexpr std::string_view kSaveFailedOpenOnce = "打开一次";
inline constexpr std::string_view kLinkActionsTitle = "电视设置链接";
inline constexpr std::string_view kLinkActionsReplace = "更换链接";
inline constexpr std::string_view kLinkActionsRemove = "移除保存的链接";
inline constexpr std::string_view kForgetTitle = "移除保存的链接？";
inline constexpr std::string_view kForgetMessage =
    "只移除这台 iPhone 上的设置链接，下次可以重新绑定电视。";
inline constexpr std::string_view kForgetConfirm = "移除";

// The root's content for the link saved now (none: no link).
struct ManageRootContent {
  bool hero = false;                     // the banner instead of the saved-TV card
  std::optional<std::string> host_line;  // "HOST · 局域网" on the saved-TV card
  std::string bind_heading;              // "绑定其他电视" or "首次绑定电视"
  bool scan_primary = false;             // scanning is the primary action only without a link
  bool operator==(const ManageRootContent&) const = default;
};
ManageRootContent ManageRootContentFor(const std::optional<std::string>& saved);

// The message of the confirmation after a scan: the link's host, empty when it has none.
std::string ConfirmBindMessage(std::string_view endpoint);

// Whether the root, having appeared, checks for a saved link to open at once: only before the
// first such check, while the Manage tab is selected and the root is the top of its stack.
bool ChecksSavedLinkOnAppear(bool checked_before, bool manage_tab_selected, bool root_on_top);

}  // namespace zentutv
