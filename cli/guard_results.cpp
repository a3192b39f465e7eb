#include "cli/guard_results.h"

namespace zentutv {

std::string GuardResultHeading(const ZentuTVGuardPermissionResult& result) {
  return std::string(GuardPermissionTitle(result.permission)) + " · " +
         std::string(GuardPermissionStateLabel(result.state));
}

nlohmann::json GuardResultJSON(const ZentuTVGuardPermissionResult& result) {
  return {{"permission", result.permission},
          {"title", GuardPermissionTitle(result.permission)},
          {"state", result.state},
          {"stateLabel", GuardPermissionStateLabel(result.state)},
          {"message", result.message}};
}

}  // namespace zentutv
