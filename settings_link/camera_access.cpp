#include "settings_link/camera_access.h"

#include "platform/main_queue.h"

namespace zentutv {
namespace {

class AlwaysAuthorized final : public CameraAccess {
 public:
  CameraAuthorization Status() override { return CameraAuthorization::kAuthorized; }
  void Request(std::function<void(bool)> answer) override {
    PostToMain([answer = std::move(answer)] { answer(true); });
  }
};

}  // namespace

std::unique_ptr<CameraAccess> MakeSystemCameraAccess() {
  return std::make_unique<AlwaysAuthorized>();
}

}  // namespace zentutv
