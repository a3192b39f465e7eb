#include "tv/guard_auto_start.h"

#include <array>

#include "tv/guard_app_op.h"

namespace zentutv {
namespace {

// The names vendors gave the op, in the order they are asked.
constexpr std::array<const char*, 2> kAutoStartOps = {"APP_AUTO_START", "AUTO_START"};

ZentuTVGuardPermissionResult AutoStartResult(ZentuTVGuardPermissionState state,
                                             const char* message) {
  return GuardPermissionResult(ZentuTVGuardPermissionAutoStart, state, message);
}

}  // namespace

ZentuTVGuardPermissionResult GuardAutoStart(ZentuTVGuardSession& session) {
  for (const char* op : kAutoStartOps) {
    bool uidManaged = false;
    const ZentuTVGuardPermissionState mode =
        GuardAppOpState(GuardAppOpMode(session, op, uidManaged));
    if (mode == ZentuTVGuardStateOff && session.action != ZentuTVGuardActionEnable) {
      return AutoStartResult(ZentuTVGuardStateOff, kGuardAutoStartRestricted);
    }
    if (mode == ZentuTVGuardStateOn && session.action != ZentuTVGuardActionDisable) {
      return AutoStartResult(ZentuTVGuardStateOn, kGuardAutoStartAllowed);
    }
  }
  return AutoStartResult(ZentuTVGuardStateOnTV, kGuardAutoStartOnTV);
}

}  // namespace zentutv
