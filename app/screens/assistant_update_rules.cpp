#include "app/screens/assistant_update_rules.h"

namespace zentutv {

std::string RunningVersionText(std::string_view version) {
  return "当前 iOS 版本 " + std::string(version);
}

UpdateScreenLook UpdateLookIdle() {
  return {std::string(kUpdateIdleStatus), true, false, std::nullopt};
}

UpdateScreenLook UpdateLookChecking() {
  return {kUpdateChecking, false, false, std::nullopt};
}

UpdateScreenLook UpdateLookAfter(const AssistantUpdateResult& result) {
  return {result.message, true, result.url.has_value(), result.url};
}

}  // namespace zentutv
