#include "app/update/update_outcome.h"

#include "app/update/ios_version.h"

namespace zentutv {

std::string UpdateAvailableText(std::string_view version) {
  return "可下载 iOS " + std::string(version);
}

AssistantUpdateResult UpdateCheckOutcome(const ReleaseChoice& choice,
                                         std::string_view running_version) {
  AssistantUpdateResult result;
  result.answered = choice.answered;
  if (!choice.answered) {
    result.message = kUpdateNotAnswered;
    return result;
  }
  if (!choice.best) {
    result.message = kUpdateNoIPA;
    return result;
  }
  result.best = choice.best->version;
  if (IsNewerIOSVersion(choice.best->version, running_version)) {
    result.url = choice.best->url;
    result.message = UpdateAvailableText(choice.best->version);
  } else {
    result.message = kUpdateCurrent;
  }
  return result;
}

}  // namespace zentutv
