#include "tv/tv_settings.h"

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr int kStartSeconds = 12;
constexpr size_t kStartBytes = 4096;

// Android prints a failed start on its own line and still exits 0, so any such line wins
// over a later "Status: ok".
constexpr char kNotStartedPattern[] =
    "(?im)^[\\t ]*(?:error\\b|exception\\b|securityexception\\b|status:(?![\\t ]*ok\\b))";
constexpr char kStartedPattern[] =
    "(?im)^\\s*(?:Status:\\s*ok\\s*$|Activity:\\s*[A-Za-z]|Warning: Activity not started, intent "
    "has been delivered)";

}  // namespace

bool TVSettingsOpened(const std::optional<std::string>& output) {
  if (!output || output->empty() || Matches(output, kNotStartedPattern)) return false;
  return Matches(output, kStartedPattern);
}

bool OpenTVSettings(TVLink& link, const ZentuTVDesktopState& state, int64_t action) {
  const char* intent = action == kOpenAccessibilitySettingsAction
                           ? "android.settings.ACCESSIBILITY_SETTINGS"
                           : "android.settings.HOME_SETTINGS";
  const std::string command =
      "am start -W" + UserOption(state.androidUser(), state.androidAPI()) + " -a " + intent;
  // "am start" exits 0 after a start it reports as failed, so its exit status proves nothing:
  // the text alone decides, and a FixedQuery returns it whatever the status.
  return TVSettingsOpened(FixedQuery(link, command, kStartSeconds, kStartBytes));
}

}  // namespace zentutv
