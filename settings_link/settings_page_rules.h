#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings_link/endpoint_store.h"

namespace zentutv {

// What the TV settings page decides, apart from its widgets. Every function is pure and runs on
// the main thread with the page; none touches the keychain (callers pass what they read).

// The texts the page's failure card shows.
inline constexpr std::string_view kSettingsCardHeading = "暂时打不开电视设置";
inline constexpr std::string_view kSettingsNetworkText =
    "请检查电视上的 ZentuTV 是否已打开、两台设备是否在同一家庭网络，以及 iPhone "
    "是否已允许本地网络访问。";
inline constexpr std::string_view kSettingsOtherAddressText =
    "电视返回了其他地址，请核对当前链接或重新绑定电视。";
inline constexpr std::string_view kSettingsExpiredText =
    "这条设置链接可能已经失效。请在电视上重新打开「手机扫码」，再更换链接。";
inline constexpr std::string_view kSettingsKeepRunningText =
    "电视暂时未能打开设置页。请保持 ZentuTV 在电视上运行，再试一次。";
inline constexpr std::string_view kSettingsPausedText = "电视设置页面已暂停。请重新打开。";
inline constexpr std::string_view kSettingsRemoveRefusedText = "暂时无法移除链接。请稍后再试。";

// How a navigation reached the web view.
enum class NavigationKind {
  kLoad,       // a link, a form, a reload or a script in an existing frame
  kNewWindow,  // the page asked for a new window (target=_blank, window.open)
  kRedirect,   // the server answered the previous request with a redirect
};

enum class NavigationAction {
  kAllow,
  kCancel,
  kLoadInView,  // refuse the new window, load the same address in the page's own view
};

struct NavigationVerdict {
  NavigationAction action = NavigationAction::kCancel;
  std::optional<std::string_view> card_text;  // set: the failure card replaces the page
};

// Anything outside the TV's site is cancelled without a word, except a main-frame redirect out
// of it: that is the TV's answer for the page, shown as the other-address failure. A new
// window of the site opens in the page's own view.
NavigationVerdict DecideSettingsNavigation(std::string_view endpoint,
                                           std::optional<std::string_view> url, NavigationKind kind,
                                           bool main_frame);

// How a main-frame load ended, as the engine reports it.
struct SettingsLoadEnd {
  enum class Kind {
    kSucceeded,   // the page arrived (status below 400)
    kHttpStatus,  // the server answered with `code` (400 or above)
    kAborted,     // the load was replaced or stopped (a refused navigation, a newer load)
    kFailed,      // the TV could not be reached, or did not answer in time
  };
  Kind kind = Kind::kFailed;
  int code = 0;
  std::string url;  // the main frame's address at the end
};

struct LoadVerdict {
  enum class Show { kPage, kNothing, kCard };
  Show show = Show::kCard;
  std::string_view card_text;  // for kCard
};

// A page that arrived from outside the site is the other-address failure; a 401, 403 or 404
// says the link has expired, any other status of 400 or above that the TV is not serving; an
// aborted load changes nothing; every other failure is the network text.
LoadVerdict DecideSettingsLoadEnd(std::string_view endpoint, const SettingsLoadEnd& end);

// The menu's remove entry: only while the saved link is this page's link.
bool ShowsRemoveEntry(const EndpointRead& saved, std::string_view endpoint);

enum class ForgetStep {
  kNothing,  // the saved link is no longer this one: someone else removed or replaced it
  kForget,   // delete it now
  kRefused,  // the keychain could not say: keep the page, show the refusal
  kGone,     // deleted and confirmed: leave the page
};

// Before the delete: whether it is still this page's link to remove.
ForgetStep BeforeSettingsForget(const EndpointRead& saved, std::string_view endpoint);
// After the delete, from a fresh read: gone only when the keychain confirms there is no item
// (or that it now holds another link).
ForgetStep AfterSettingsForget(const EndpointRead& saved, std::string_view endpoint);

// What "open in browser" hands over: the page's current address when it is on the site, the
// link otherwise.
std::string SettingsBrowserTarget(std::string_view endpoint, std::string_view current_url);

}  // namespace zentutv
