#pragma once

#include <functional>
#include <memory>

#include "settings_link/scanner_rules.h"

namespace zentutv {

// The camera permission, asked of the platform. Used on the main thread.
class CameraAccess {
 public:
  virtual ~CameraAccess() = default;
  virtual CameraAuthorization Status() = 0;
  // Asks the user; `answer` runs later on the main queue with whether access was granted,
  // never inside this call.
  virtual void Request(std::function<void(bool granted)> answer) = 0;
};

// Linux has no per-application camera permission (Qt 6.4 has none to ask either): the device
// node's permissions decide, and a camera that cannot be opened shows as no camera. So the
// answer is always "authorized".
std::unique_ptr<CameraAccess> MakeSystemCameraAccess();

}  // namespace zentutv
