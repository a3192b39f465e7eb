#include "settings_link/settings_page_rules.h"

#include "settings_link/same_origin.h"

namespace zentutv {

NavigationVerdict DecideSettingsNavigation(std::string_view endpoint,
                                           std::optional<std::string_view> url, NavigationKind kind,
                                           bool main_frame) {
  if (!url || !ZentuTVSameOrigin(endpoint, url)) {
    if (url && kind == NavigationKind::kRedirect && main_frame) {
      return {NavigationAction::kCancel, kSettingsOtherAddressText};
    }
    return {NavigationAction::kCancel, std::nullopt};
  }
  if (kind == NavigationKind::kNewWindow) return {NavigationAction::kLoadInView, std::nullopt};
  return {NavigationAction::kAllow, std::nullopt};
}

LoadVerdict DecideSettingsLoadEnd(std::string_view endpoint, const SettingsLoadEnd& end) {
  using Kind = SettingsLoadEnd::Kind;
  if (end.kind == Kind::kAborted) return {LoadVerdict::Show::kNothing, {}};
  if (end.kind == Kind::kFailed) return {LoadVerdict::Show::kCard, kSettingsNetworkText};
  if (!ZentuTVSameOrigin(endpoint, end.url)) {
    return {LoadVerdict::Show::kCard, kSettingsOtherAddressText};
  }
  if (end.kind == Kind::kHttpStatus && end.code >= 400) {
    const bool expired = end.code == 401 || end.code == 403 || end.code == 404;
    return {LoadVerdict::Show::kCard, expired ? kSettingsExpiredText : kSettingsKeepRunningText};
  }
  return {LoadVerdict::Show::kPage, {}};
}

bool ShowsRemoveEntry(const EndpointRead& saved, std::string_view endpoint) {
  return saved.status == KeychainStatus::kSuccess && saved.endpoint == endpoint;
}

ForgetStep BeforeSettingsForget(const EndpointRead& saved, std::string_view endpoint) {
  if (saved.status == KeychainStatus::kSuccess || saved.status == KeychainStatus::kItemNotFound) {
    return saved.endpoint == endpoint ? ForgetStep::kForget : ForgetStep::kNothing;
  }
  return ForgetStep::kRefused;
}

ForgetStep AfterSettingsForget(const EndpointRead& saved, std::string_view endpoint) {
  if (saved.status == KeychainStatus::kItemNotFound) return ForgetStep::kGone;
  if (saved.status == KeychainStatus::kSuccess && saved.endpoint != endpoint) {
    return ForgetStep::kGone;
  }
  return ForgetStep::kRefused;
}

std::string SettingsBrowserTarget(std::string_view endpoint, std::string_view current_url) {
  if (!current_url.empty() && ZentuTVSameOrigin(endpoint, current_url)) {
    return std::string(current_url);
  }
  return std::string(endpoint);
}

}  // namespace zentutv
