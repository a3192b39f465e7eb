#include "tv/enable_guard.h"

#include <memory>

#include "tv/guard_accessibility.h"
#include "tv/guard_session.h"

namespace zentutv {

bool EnableGuard(TVLink& link, const ZentuTVDesktopState& state, ZentuTVEdition edition,
                 const Progress& progress, std::string& message) {
  ZentuTVGuardSession session{link,         std::make_shared<const ZentuTVDesktopState>(state),
                              edition,      ZentuTVGuardActionEnable,
                              std::nullopt, std::nullopt};
  PrepareGuardSessionForMutation(session, progress);
  const ZentuTVGuardPermissionResult result = GuardAccessibility(session);
  message = result.message;
  return result.state == ZentuTVGuardStateOn;
}

}  // namespace zentutv
