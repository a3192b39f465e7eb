#include "settings_link/manage_rules.h"

#include "platform/url_components.h"
#include "settings_link/settings_endpoint.h"

namespace zentutv {
namespace {

std::optional<std::string> HostOf(std::string_view endpoint) {
  std::optional<URLComponents> url = ParseURLComponents(endpoint);
  if (!url || !url->host || url->host->empty()) return std::nullopt;
  return url->host;
}

}  // namespace

LinkSubmission SubmitLinkText(std::string_view text) {
  if (std::optional<std::string> endpoint = ZentuTVParseEndpoint(text)) {
    return {std::move(endpoint), {}};
  }
  return {std::nullopt, std::string(kLinkFormError)};
}

ManageRootContent ManageRootContentFor(const std::optional<std::string>& saved) {
  ManageRootContent content;
  if (!saved) {
    content.hero = true;
    content.bind_heading = "首次绑定电视";
    content.scan_primary = true;
    return content;
  }
  content.host_line = HostOf(*saved).value_or("电视") + " · 局域网";
  content.bind_heading = "绑定其他电视";
  return content;
}

std::string ConfirmBindMessage(std::string_view endpoint) {
  return "电视地址 " + HostOf(endpoint).value_or("") + "。保存后可从「管理」直接打开。";
}

bool ChecksSavedLinkOnAppear(bool checked_before, bool manage_tab_selected, bool root_on_top) {
  return !checked_before && manage_tab_selected && root_on_top;
}

}  // namespace zentutv
