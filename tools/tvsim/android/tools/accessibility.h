#pragma once

// Which accessibility services Android has bound, from the settings that enable them.

#include <string>
#include <vector>

#include "tools/tvsim/android/model.h"

namespace tvsim {

// Services running for the current user: enabled in "enabled_accessibility_services",
// accessibility switched on, declared by a package installed for that user that binds,
// and allowed by the device policy.
std::vector<std::string> BoundAccessibilityServices(const Model& model);

// From API 26 the system keeps "accessibility_enabled" in step with the enabled services
// it can run; older systems leave it to whoever writes it.
void SyncAccessibilityEnabled(Model* model, int user);

}  // namespace tvsim
